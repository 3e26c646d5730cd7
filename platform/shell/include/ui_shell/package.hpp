#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ui_shell {

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build;
};

struct PackageDescription {
  std::string name;
  SemanticVersion version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

}  // namespace ui_shell
