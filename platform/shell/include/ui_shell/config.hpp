#pragma once
// The window shell's configuration: the application's identity and the settings that the
// shell reads while it runs. Built by the application, handed over in its context.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui_shell {

// A window the shell builds by itself when its event loop is ready.
struct WindowSettings {
  std::string label = "main";
  std::string url = "index.html";  // a page on the shell's own scheme, or an absolute URL
  std::optional<std::string> title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
};

// Replaces the per-user folders the path resolver derives from the system's known folders.
struct DirectoryOverride {
  std::optional<std::filesystem::path> app_data;        // roaming application data
  std::optional<std::filesystem::path> app_local_data;  // webview data
};

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
};

struct AppSettings {
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  std::optional<DirectoryOverride> directory_override;
};

struct AppConfiguration {
  std::string identifier;
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  AppSettings app;
  std::map<std::string, std::string> plugin_settings;  // plugin name -> JSON text
};

}  // namespace ui_shell
