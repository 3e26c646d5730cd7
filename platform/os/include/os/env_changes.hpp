#pragma once
// Changes to apply over an inherited environment. Names are compared without regard to
// letter case, so a change replaces or removes an inherited variable whose name differs
// only in case, as process creation does on the desktop platform the program ships on.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

class EnvChanges {
 public:
  void set(std::string name, std::string value);
  void remove(std::string name);

  // The inherited "NAME=value" entries with the changes applied: inherited entries keep
  // their order, set variables follow in the order in which they were recorded.
  std::vector<std::string> apply_to(const std::vector<std::string>& inherited) const;

  struct Change {
    std::string name;
    std::optional<std::string> value;  // absent: remove
  };
  const std::vector<Change>& changes() const { return changes_; }

 private:
  void record(std::string name, std::optional<std::string> value);
  std::vector<Change> changes_;
};

bool env_names_equal(std::string_view a, std::string_view b);

}  // namespace os
