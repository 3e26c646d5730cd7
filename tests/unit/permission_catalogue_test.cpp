/*
 * Checks the permission catalogue that build_permission_catalogue returns: the groups in byte
 * order, the per-group counts of commands, records and default-set entries, the allow-then-deny
 * key layout, the written order of default sets, and the one-command shape of every record. The
 * fixture builds a fresh catalogue for each test. Its helpers look a group up by name and throw if
 * it is absent, then derive keys, commands or default entries from it. Commands are read back from
 * a group's allow- records, so the count and order checks rely on each allow- record naming one
 * allowed command. The last two tests check TextMap on its own: byte-ordered iteration, and insert
 * handing back the value it replaced.
 */
#include "context/permission_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using ui_shell::PermissionCatalogue;
using ui_shell::PermissionManifest;
using ui_shell::PermissionRecord;
using Texts = std::vector<std::string>;

class PermissionCatalogueTest : public testing::Test {
 protected:
  const PermissionCatalogue catalogue = melvora_desktop::build_permission_catalogue();

  // Throwing instead of returning null makes a missing group fail the test with its name rather
  // than dereference a null pointer.
  const PermissionManifest& group(const std::string& name) const {
    const PermissionManifest* found = catalogue.find(name);
    if (found == nullptr) throw std::runtime_error("no group " + name);
    return *found;
  }
  Texts permission_keys(const std::string& name) const {
    Texts keys;
    for (const auto& [key, record] : group(name).permissions) keys.push_back(key);
    return keys;
  }
  Texts default_set(const std::string& name) const {
    // value() throws std::bad_optional_access when the group has no default set, which fails the
    // calling test.
    return group(name).default_set.value().permission_ids;
  }
  // The commands of a group, read from its allow- records in stored order.
  Texts commands(const std::string& name) const {
    Texts out;
    for (const auto& [key, record] : group(name).permissions) {
      // Only allow- keys are read, so each command is counted once, although it also has a deny-
      // record. at(0) throws if an allow- record lists no allowed command.
      if (key.starts_with("allow-")) out.push_back(record.allowed_commands.at(0));
    }
    return out;
  }
};

TEST_F(PermissionCatalogueTest, TenGroupsInByteOrderWithTheirCounts) {
  struct Row {
    std::string group;
    std::size_t commands, permissions, default_entries;
  };
  // In every group, permissions are twice the commands because each command has one allow- and one
  // deny- record (core:window: 79 commands, 158 records). core has no commands of its own; its 9
  // default entries point at the other groups.
  const std::vector<Row> table = {
      {"core", 0, 0, 9},           {"core:app", 16, 32, 8},
      {"core:event", 4, 8, 4},     {"core:image", 5, 10, 5},
      {"core:menu", 22, 44, 22},   {"core:path", 8, 16, 8},
      {"core:resources", 1, 2, 1}, {"core:tray", 12, 24, 12},
      {"core:webview", 18, 36, 4}, {"core:window", 79, 158, 28},
  };
  Texts groups;
  for (const auto& [name, manifest] : catalogue) groups.push_back(name);
  Texts expected_groups;
  for (const Row& row : table) expected_groups.push_back(row.group);
  // The map iterates in byte order, so "core" must come before "core:app" here: a prefix sorts
  // first.
  EXPECT_EQ(groups, expected_groups);

  std::size_t commands_total = 0, permissions_total = 0, defaults_total = 0;
  for (const Row& row : table) {
    SCOPED_TRACE(row.group);
    EXPECT_EQ(commands(row.group).size(), row.commands);
    EXPECT_EQ(group(row.group).permissions.size(), row.permissions);
    EXPECT_EQ(default_set(row.group).size(), row.default_entries);
    commands_total += commands(row.group).size();
    permissions_total += group(row.group).permissions.size();
    defaults_total += default_set(row.group).size();
  }
  // The totals are summed from the catalogue and compared with fixed numbers:
  // 0+16+4+5+22+8+1+12+18+79 = 165. A row edited to match a changed catalogue would still show up
  // here.
  EXPECT_EQ(commands_total, 165u);
  EXPECT_EQ(permissions_total, 330u);
  EXPECT_EQ(defaults_total, 101u);
}

TEST_F(PermissionCatalogueTest, CoreGathersTheOtherGroupsDefaultSets) {
  EXPECT_TRUE(group("core").permissions.empty());
  const Texts expected = {"core:path:default",      "core:event:default", "core:window:default",
                          "core:webview:default",   "core:app:default",   "core:image:default",
                          "core:resources:default", "core:menu:default",  "core:tray:default"};
  EXPECT_EQ(default_set("core"), expected);
  for (const std::string& entry : default_set("core")) {
    // Cutting the 8 characters of ":default" turns "core:path:default" into "core:path", which
    // must be a group. The entry names a set, so no group may hold it as a permission key.
    const std::string referenced = entry.substr(0, entry.size() - std::string(":default").size());
    EXPECT_NE(catalogue.find(referenced), nullptr) << entry;
    for (const auto& [name, manifest] : catalogue) {
      EXPECT_FALSE(manifest.permissions.contains(entry)) << entry << " in " << name;
    }
  }
}

TEST_F(PermissionCatalogueTest, GroupsListAllowThenDenyPermissionsInCommandOrder) {
  EXPECT_EQ(permission_keys("core:event"),
            (Texts{"allow-emit", "allow-emit-to", "allow-listen", "allow-unlisten", "deny-emit",
                   "deny-emit-to", "deny-listen", "deny-unlisten"}));
  EXPECT_EQ(permission_keys("core:resources"), (Texts{"allow-close", "deny-close"}));
  EXPECT_EQ(default_set("core:resources"), (Texts{"allow-close"}));

  for (const auto& [name, manifest] : catalogue) {
    SCOPED_TRACE(name);
    const Texts names = commands(name);
    // Command names keep their underscores and must already come out sorted.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    Texts expected_keys;
    for (const char* prefix : {"allow-", "deny-"}) {
      for (std::string command : names) {
        // Keys spell underscores as hyphens, so "emit_to" yields "allow-emit-to" and, in the
        // second pass, "deny-emit-to". That gives every allow- key first, then every deny- key, in
        // the same command order.
        std::replace(command.begin(), command.end(), '_', '-');
        expected_keys.push_back(prefix + command);
      }
    }
    EXPECT_EQ(permission_keys(name), expected_keys);
  }
}

TEST_F(PermissionCatalogueTest, AppGroupNamesTheShellsVersionCommandAfterTheShell) {
  const Texts app = commands("core:app");
  const auto at = std::find(app.begin(), app.end(), "ui_shell_version");
  ASSERT_NE(at, app.end());
  // In sorted order, "ui_shell_version" falls between "supports_multiple_windows" and "version".
  EXPECT_EQ(*(at - 1), "supports_multiple_windows");
  EXPECT_EQ(*(at + 1), "version");
  // Default sets are not sorted. This list keeps its written order, which differs from the command
  // order checked above.
  EXPECT_EQ(default_set("core:app"),
            (Texts{"allow-version", "allow-name", "allow-ui-shell-version", "allow-identifier",
                   "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                   "allow-supports-multiple-windows"}));
  EXPECT_TRUE(group("core:app").permissions.contains("deny-ui-shell-version"));
}

TEST_F(PermissionCatalogueTest, DefaultSetsKeepTheirWrittenOrder) {
  EXPECT_EQ(default_set("core:webview"),
            (Texts{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                   "allow-internal-toggle-devtools"}));
  EXPECT_EQ(default_set("core:path"),
            (Texts{"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
                   "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}));
  const Texts window = default_set("core:window");
  // Only the two ends of core:window's 28 entries are pinned here.
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");

  // Each command group's set lists allow- permissions of its own group, each once.
  for (const auto& [name, manifest] : catalogue) {
    // core's entries name other groups' sets, not allow- records of its own, so it is skipped.
    if (name == "core") continue;
    SCOPED_TRACE(name);
    const Texts entries = default_set(name);
    // A list has no duplicates exactly when the std::set built from it has the same size.
    EXPECT_EQ(std::set<std::string>(entries.begin(), entries.end()).size(), entries.size());
    for (const std::string& entry : entries) {
      EXPECT_TRUE(entry.starts_with("allow-")) << entry;
      EXPECT_TRUE(manifest.permissions.contains(entry)) << entry;
    }
  }
}

TEST_F(PermissionCatalogueTest, RecordsNameOneCommandAndNothingElse) {
  const PermissionRecord* allow = group("core:menu").permissions.find("allow-remove-at");
  const PermissionRecord* deny = group("core:menu").permissions.find("deny-remove-at");
  ASSERT_NE(allow, nullptr);
  ASSERT_NE(deny, nullptr);
  EXPECT_EQ(allow->allowed_commands, (Texts{"remove_at"}));
  EXPECT_TRUE(allow->denied_commands.empty());
  EXPECT_TRUE(deny->allowed_commands.empty());
  EXPECT_EQ(deny->denied_commands, (Texts{"remove_at"}));

  // Every group carries a default set with the id "default" and an empty description, and has no
  // scope schema or extra permission sets.
  for (const auto& [name, manifest] : catalogue) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(manifest.default_set.has_value());
    EXPECT_EQ(manifest.default_set->set_id, "default");
    EXPECT_EQ(manifest.default_set->description, "");
    EXPECT_FALSE(manifest.scope_schema.has_value());
    EXPECT_TRUE(manifest.permission_sets.empty());
    for (const auto& [key, record] : manifest.permissions) {
      EXPECT_EQ(key, record.permission_id);
      // Each record names exactly one command, as allowed or as denied, and sets none of the
      // optional fields.
      EXPECT_EQ(record.allowed_commands.size() + record.denied_commands.size(), 1u) << key;
      EXPECT_FALSE(record.description || record.scope_allow || record.scope_deny ||
                   record.platforms || record.permission_version)
          << key;
    }
  }
}

TEST_F(PermissionCatalogueTest, SameIdentifierInSeveralGroupsIsADistinctRecordEach) {
  // Three distinct addresses show that each group stores its own "allow-new" record under the
  // shared identifier.
  std::set<const PermissionRecord*> records;
  for (const char* name : {"core:image", "core:menu", "core:tray"}) {
    const PermissionRecord* record = group(name).permissions.find("allow-new");
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->allowed_commands, (Texts{"new"}));
    records.insert(record);
  }
  EXPECT_EQ(records.size(), 3u);
  for (const char* name : {"core:menu", "core:tray", "core:window"}) {
    EXPECT_TRUE(group(name).permissions.contains("deny-set-icon")) << name;
  }
}

TEST(TextMap, KeepsByteOrderAndHandsBackAReplacedValue) {
  ui_shell::TextMap<int> map;
  // The keys are compared as unsigned bytes. "B" (0x42) sorts before "a" (0x61), and 0x80 sorts
  // after "z" (0x7a). A first insert of any key returns no value.
  for (const char* key : {"core:window", "a\x80", "az", "core", "B", "core:app"}) {
    EXPECT_FALSE(map.insert(key, 1).has_value()) << key;
  }
  Texts keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  // Upper case before lower case, a prefix first, a byte above 0x7f after every ASCII one.
  EXPECT_EQ(keys, (Texts{"B", "az", "a\x80", "core", "core:app", "core:window"}));
}

TEST(TextMap, SecondInsertReplacesAndHandsBackTheFirstRecord) {
  ui_shell::TextMap<PermissionRecord> map;
  PermissionRecord first, second;
  first.permission_id = second.permission_id = "allow-close";
  first.allowed_commands = {"close"};
  second.allowed_commands = {"destroy"};
  EXPECT_FALSE(map.insert("allow-close", first).has_value());
  // Inserting under an existing key replaces the stored record and returns the earlier one, so the
  // size stays 1.
  const auto replaced = map.insert("allow-close", second);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ(replaced->allowed_commands, (Texts{"close"}));
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find("allow-close")->allowed_commands, (Texts{"destroy"}));
}

}  // namespace
