#include "os/env_changes.hpp"

#include <algorithm>

#include "os/ascii.hpp"

namespace os {

bool env_names_equal(std::string_view a, std::string_view b) {
  return equals_ignoring_ascii_case(a, b);
}

void EnvChanges::record(std::string name, std::optional<std::string> value) {
  // A later change of the same name supersedes the earlier one.
  std::erase_if(changes_, [&](const Change& c) { return env_names_equal(c.name, name); });
  changes_.push_back(Change{std::move(name), std::move(value)});
}

void EnvChanges::set(std::string name, std::string value) {
  record(std::move(name), std::move(value));
}
void EnvChanges::remove(std::string name) { record(std::move(name), std::nullopt); }

std::vector<std::string> EnvChanges::apply_to(const std::vector<std::string>& inherited) const {
  std::vector<std::string> result;
  result.reserve(inherited.size() + changes_.size());
  for (const std::string& entry : inherited) {
    std::string_view name(entry);
    name = name.substr(0, name.find('='));
    bool changed = std::ranges::any_of(
        changes_, [&](const Change& c) { return env_names_equal(c.name, name); });
    if (!changed) result.push_back(entry);
  }
  for (const Change& c : changes_) {
    if (c.value) result.push_back(c.name + "=" + *c.value);
  }
  return result;
}

}  // namespace os
