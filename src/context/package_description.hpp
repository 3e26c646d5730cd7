#pragma once
#include <string>
#include <string_view>

#include "ui_shell/package.hpp"

namespace melvora_desktop {

inline constexpr std::string_view package_authors = "";
inline constexpr std::string_view package_description_text =
    "Melvora ear-training app -- desktop shell";
inline constexpr std::string_view package_name = "melvora-desktop";

// The package description with `version_text` parsed as a semantic version. A text that
// does not parse is a fatal failure whose report carries the parser's description.
ui_shell::PackageDescription build_package_description(std::string name,
                                                       std::string_view version_text);

}  // namespace melvora_desktop
