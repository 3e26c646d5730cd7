// The whole permission catalogue against a reference written out line by line in
// fixtures/permission_catalogue.txt: one renamed command, one identifier spelt differently or
// two default-set entries in the other order make it fail.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "context/permission_catalogue.hpp"

namespace {

using ui_shell::PermissionCatalogue;
using ui_shell::PermissionRecord;

struct Line {
  std::size_t number;  // in the fixture, from 1; 0 for a line of the catalogue
  std::string text;
};

// The fixture's lines that say something: comments and blank lines dropped, trailing blanks
// trimmed.
std::vector<Line> read_reference(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::vector<Line> lines;
  std::string text;
  for (std::size_t number = 1; std::getline(file, text); ++number) {
    text.erase(text.find_last_not_of(" \t\r") + 1);
    if (text.empty() || text.starts_with('#')) continue;
    lines.push_back({number, text});
  }
  return lines;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ",") + name;
  return out;
}

// A record in the fixture's form. Whatever the form has no place for is appended in
// brackets, so a record that carries it can never equal a line of the fixture.
std::string describe(const std::string& key, const PermissionRecord& record) {
  std::string line;
  if (record.allowed_commands.size() == 1 && record.denied_commands.empty()) {
    line = "allow " + key + " " + record.allowed_commands.front();
  } else if (record.denied_commands.size() == 1 && record.allowed_commands.empty()) {
    line = "deny " + key + " " + record.denied_commands.front();
  } else {
    line = "record " + key + " allows [" + joined(record.allowed_commands) + "] denies [" +
           joined(record.denied_commands) + "]";
  }
  if (record.permission_id != key) line += " [identifier " + record.permission_id + "]";
  if (record.description) line += " [description " + *record.description + "]";
  if (record.scope_allow) line += " [allow scope]";
  if (record.scope_deny) line += " [deny scope]";
  if (record.platforms) line += " [platforms]";
  if (record.permission_version) line += " [version]";
  return line;
}

std::vector<Line> describe(const PermissionCatalogue& catalogue) {
  std::vector<Line> lines;
  const auto add = [&lines](std::string text) { lines.push_back({0, std::move(text)}); };
  for (const auto& [name, manifest] : catalogue) {
    add("group " + name);
    if (manifest.scope_schema) add("[scope schema " + manifest.scope_schema->text + "]");
    if (manifest.default_set) {
      const auto& set = *manifest.default_set;
      add("default " + set.set_id + (set.description.empty() ? "" : " " + set.description));
      for (const std::string& id : set.permission_ids) add("entry " + id);
    } else {
      add("[no default set]");
    }
    for (const auto& [id, set] : manifest.permission_sets) add("[permission set " + id + "]");
    for (const auto& [key, record] : manifest.permissions) add(describe(key, record));
  }
  return lines;
}

// Equal line for line; otherwise names the first place where the two part.
testing::AssertionResult same_lines(const std::vector<Line>& expected,
                                    const std::vector<Line>& actual) {
  for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i].text : "(end of the reference)";
    const std::string got = i < actual.size() ? actual[i].text : "(end of the catalogue)";
    if (want == got) continue;
    const std::string where = i < expected.size() ? std::to_string(expected[i].number) : "end";
    return testing::AssertionFailure()
           << "first difference at line " << where << " of the reference, item " << i + 1
           << ":\n  reference: " << want << "\n  catalogue: " << got
           << (i > 0 ? "\n  after:     " + actual[i - 1].text : std::string());
  }
  return testing::AssertionSuccess();
}

TEST(PermissionCatalogueReference, EveryGroupCommandPermissionAndDefaultSetAsWritten) {
  const std::vector<Line> reference =
      read_reference(std::string(MELVORA_UNIT_FIXTURES_DIR) + "/permission_catalogue.txt");
  EXPECT_TRUE(same_lines(reference, describe(melvora_desktop::build_permission_catalogue())));
}

}  // namespace
