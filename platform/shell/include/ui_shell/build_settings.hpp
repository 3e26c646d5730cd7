#pragma once
// The build-only record of the application's configuration: how the front end was compiled
// in and how the program is packaged. The shell keeps it so that the configuration is
// complete; it reads none of it at run time (the Windows webview runtime mode aside, and
// only on Windows).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace ui_shell {

// ---------------------------------------------------------------------------------------
// Build settings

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

}  // namespace ui_shell
