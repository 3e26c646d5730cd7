#pragma once
// The window shell's configuration as this application supplies it: fixed when the
// program is built, rebuilt at every start.
#include <string>
#include <string_view>

#include "ui_shell/config.hpp"

namespace melvora_desktop {

inline constexpr std::string_view app_product_name = "Melvora";
inline constexpr std::string_view app_version_text = "0.1.0";
inline constexpr std::string_view app_identifier = "net.vantorell.melvora";

// The application's identity, each text a copy of its own.
struct IdentityTexts {
  std::string product_name{app_product_name};
  std::string version{app_version_text};
  std::string identifier{app_identifier};
};

// The full configuration around the identity: no windows of its own, no content security
// policy, the front end compiled in from "../dist", packaging on with the bundle icons,
// everything else absent, empty, off or at the shell's default.
ui_shell::AppConfiguration build_configuration(IdentityTexts identity);

}  // namespace melvora_desktop
