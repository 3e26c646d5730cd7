#pragma once
// The settings the window shell reads while it runs: its windows, its per-user folders and
// the security of its web content. Part of the application's configuration (config.hpp).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

struct TrayIconSettings {
  std::filesystem::path icon_path;
  std::optional<std::string> id;
  std::optional<std::string> title;
  std::optional<std::string> tooltip;
  bool icon_as_template = false;
  bool menu_on_left_click = true;
};

// Which policy directives the shell leaves as written, without the page's script and style
// hashes: all of them (the flag form, on), none (the flag form, off), or the listed ones.
struct CspModificationOff {
  std::variant<bool, std::vector<std::string>> value = false;

  bool covers(std::string_view directive) const {
    if (const bool* all = std::get_if<bool>(&value)) return *all;
    for (const auto& listed : std::get<std::vector<std::string>>(value)) {
      if (listed == directive) return true;
    }
    return false;
  }
};

// Extra headers for every page the shell serves from its asset table.
struct ResponseHeaders {
  std::optional<std::string> access_control_allow_credentials;
  std::optional<std::string> access_control_allow_headers;
  std::optional<std::string> access_control_allow_methods;
  std::optional<std::string> access_control_expose_headers;
  std::optional<std::string> access_control_max_age;
  std::optional<std::string> cross_origin_embedder_policy;
  std::optional<std::string> cross_origin_opener_policy;
  std::optional<std::string> cross_origin_resource_policy;
  std::optional<std::string> permissions_policy;
  std::optional<std::string> service_worker_allowed;
  std::optional<std::string> timing_allow_origin;
  std::optional<std::string> x_content_type_options;
  std::optional<std::string> custom_header;
};

// Paths that pages may read through the local-file protocol: a plain list, or allowed and
// denied lists.
struct FileScope {
  struct AllowDeny {
    std::vector<std::filesystem::path> allow;
    std::vector<std::filesystem::path> deny;
  };
  std::variant<std::vector<std::filesystem::path>, AllowDeny> paths;
};

struct LocalFileProtocol {
  bool enabled = false;
  FileScope scope;
};

struct SecuritySettings {
  // A policy in its header form; a policy given directive by directive is joined into it.
  std::optional<std::string> content_security_policy;
  std::optional<std::string> dev_content_security_policy;
  CspModificationOff csp_modification_off;
  std::optional<ResponseHeaders> response_headers;
  // Identifiers of the capabilities granted to web content. The granted set the shell
  // enforces is compiled into its access authority; this list is not read at run time.
  std::vector<std::string> capability_list;
  LocalFileProtocol local_file_protocol;
  std::optional<std::filesystem::path> isolation_folder;
  // Adds the script that freezes the page's base object prototype to every webview.
  bool freeze_prototype = false;
};

struct AppSettings {
  std::vector<WindowSettings> windows;
  SecuritySettings security;
  std::optional<TrayIconSettings> tray_icon;
  std::optional<DirectoryOverride> directory_override;
  bool expose_command_api_on_window = false;  // a page-wide script object for commands
  bool macos_private_api = false;
  bool linux_gtk_application_id = false;
};

}  // namespace ui_shell
