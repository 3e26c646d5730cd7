#pragma once
// The window shell's configuration: the application's identity, the settings of its windows
// and web content, the settings that shaped how the front end was compiled in, the
// packaging settings and per-plugin settings. Built by the application, handed over in its
// context, never changed while the application runs.
//
// At run time the shell reads only `identifier`, `app.windows`, `app.directory_override`,
// `app.security.content_security_policy` with `csp_modification_off`,
// `app.security.freeze_prototype` and `plugin_settings`. The other settings describe how the
// program was built and packaged; they are kept so that the configuration is complete.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ui_shell {

// ---------------------------------------------------------------------------------------
// App settings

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

// ---------------------------------------------------------------------------------------
// Build settings (none of them is read at run time)

struct FrontendUrl {
  std::string url;
};
using FrontendSource =
    std::variant<FrontendUrl, std::filesystem::path, std::vector<std::filesystem::path>>;

struct HookCommand {
  std::string script;
  std::optional<std::filesystem::path> working_folder;
};

struct BuildSettings {
  std::optional<FrontendSource> frontend_source;
  std::optional<std::string> dev_url;
  std::optional<std::string> runner;
  std::optional<HookCommand> before_dev_command;
  std::optional<HookCommand> before_build_command;
  std::optional<HookCommand> before_package_command;
  std::optional<std::vector<std::string>> features;
  std::vector<std::filesystem::path> watch_folders;
  bool keep_dev_server_attached = false;
  bool compress_assets = true;
};

// ---------------------------------------------------------------------------------------
// Packaging settings (none of them is read at run time except the Windows webview runtime
// mode, and only on Windows)

// Files copied into a package: destination inside the package -> source file.
using PackageFileMap = std::unordered_map<std::string, std::string>;

struct FileAssociation {
  std::vector<std::string> extensions;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> mime_type;
};

// How a Windows installer provides the webview runtime.
struct WebviewInstallMode {
  enum class Kind { DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime, Skip };
  Kind kind = Kind::DownloadBootstrapper;
  bool silent = true;
  std::filesystem::path fixed_runtime_folder;  // only for FixedRuntime

  bool names_fixed_runtime_folder() const { return kind == Kind::FixedRuntime; }
};

struct WindowsSigning {
  std::string certificate_thumbprint;
  std::string digest_algorithm;
  std::string timestamp_url;
};

// An installer toolkit's own settings: template, languages and extra fragments.
struct InstallerToolkitSettings {
  std::optional<std::filesystem::path> template_file;
  std::vector<std::string> languages;
  std::vector<std::filesystem::path> fragments;
};

struct WindowsPackaging {
  WebviewInstallMode webview_install_mode;
  std::optional<WindowsSigning> signing;
  std::optional<std::string> sign_command;
  std::optional<std::string> webview_fixed_runtime_version;
  std::optional<InstallerToolkitSettings> msi_installer;
  std::optional<InstallerToolkitSettings> setup_installer;
  bool timestamp_with_rfc3161 = false;
  bool allow_downgrades = true;
  bool skip_webview_runtime_check = false;
};

struct DebPackaging {
  std::optional<std::vector<std::string>> depends;
  std::optional<std::string> section;
  std::optional<std::string> priority;
  PackageFileMap files;
};

struct RpmPackaging {
  std::optional<std::vector<std::string>> depends;
  std::string release = "1";
  std::uint32_t epoch = 0;
  PackageFileMap files;
};

struct AppImagePackaging {
  bool bundle_media_framework = false;
  PackageFileMap files;
};

struct LinuxPackaging {
  DebPackaging deb;
  RpmPackaging rpm;
  AppImagePackaging appimage;
};

struct MacosPackaging {
  std::vector<std::string> frameworks;
  std::optional<std::string> minimum_system_version = "10.13";
  std::optional<std::string> signing_identity;
  bool hardened_runtime = true;
  PackageFileMap files;
};

struct IosPackaging {
  std::string minimum_system_version = "15.0";
};

struct AndroidPackaging {
  std::uint32_t min_sdk_version = 24;
};

struct PackagingSettings {
  bool active = false;
  std::optional<std::vector<std::string>> targets;  // absent: every kind of package
  bool create_updater_artifacts = false;
  bool use_local_tools_folder = false;
  std::vector<std::string> icons;
  std::optional<std::vector<std::string>> resources;
  std::optional<std::vector<std::string>> external_programs;
  std::optional<std::vector<FileAssociation>> file_associations;
  std::optional<std::string> publisher;
  std::optional<std::string> homepage;
  std::optional<std::string> copyright;
  std::optional<std::string> category;
  std::optional<std::string> license;
  std::optional<std::filesystem::path> license_file;
  std::optional<std::string> short_description;
  std::optional<std::string> long_description;
  WindowsPackaging windows;
  LinuxPackaging gnu_linux;
  MacosPackaging macos;
  IosPackaging ios;
  AndroidPackaging android;
};

// ---------------------------------------------------------------------------------------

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
