#pragma once
// How the application package names itself to the shell.
#include <string>
#include <string_view>

#include "ui_shell/semver.hpp"

namespace ui_shell {

struct PackageDescription {
  std::string name;
  SemanticVersion version;
  // Compiled-in texts: referred to, never copied.
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

}  // namespace ui_shell
