#pragma once
// The window shell's configuration: the application's identity, the settings the shell reads
// at run time (settings.hpp), the build-only record (build_settings.hpp) and per-plugin
// settings. Built by the application, handed over in its context, never changed while the
// application runs.
//
// At run time the shell reads only `identifier`, `app.windows`, `app.directory_override`,
// `app.security.content_security_policy` with `csp_modification_off`,
// `app.security.freeze_prototype` and `plugin_settings`.
#include <optional>
#include <string>
#include <unordered_map>

#include "ui_shell/build_settings.hpp"
#include "ui_shell/settings.hpp"

namespace ui_shell {

struct AppConfiguration {
  // Identity.
  std::string identifier;
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::optional<std::string> main_executable_name;
  std::optional<std::string> schema_location;

  AppSettings app;
  BuildSettings build;
  PackagingSettings packaging;
  // Plugin name -> its settings as JSON text, handed to the plugin when the shell
  // initialises it.
  std::unordered_map<std::string, std::string> plugin_settings;
};

}  // namespace ui_shell
