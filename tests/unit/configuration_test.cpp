#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "context/app_context.hpp"
#include "context/embedded_assets.hpp"
#include "context/package_description.hpp"
#include "os/fatal.hpp"

namespace {

using melvora_desktop::build_app_context;

melvora_desktop::AppContext built_context() {
  return build_app_context(melvora_desktop::embedded_asset_table());
}

TEST(AppContextRecord, CarriesTheIdentityAndThePackageDescription) {
  const auto context = built_context();
  const auto& config = context.configuration;
  EXPECT_EQ(config.identifier, "net.vantorell.melvora");
  EXPECT_EQ(config.product_name, "Melvora");
  EXPECT_EQ(config.version, "0.1.0");
  EXPECT_FALSE(config.main_executable_name.has_value());
  EXPECT_FALSE(config.schema_location.has_value());

  const auto& package = context.package;
  EXPECT_EQ(package.version, (ui_shell::SemanticVersion{0, 1, 0, "", ""}));
  ASSERT_TRUE(config.product_name.has_value());
  EXPECT_EQ(package.name, *config.product_name);
  // The package's own copy, not a view into the configuration.
  EXPECT_NE(static_cast<const void*>(package.name.data()),
            static_cast<const void*>(config.product_name->data()));
  auto reparsed = ui_shell::parse_semantic_version(*config.version);
  ASSERT_TRUE(reparsed.ok());
  EXPECT_EQ(package.version, reparsed.value());
  EXPECT_EQ(package.authors, "");
  EXPECT_EQ(package.description, "Melvora ear-training app -- desktop shell");
  EXPECT_EQ(package.package_name, "melvora-desktop");

  EXPECT_FALSE(context.spare_bytes.has_value());
  EXPECT_FALSE(context.extra_page_scripts.has_value());
  ASSERT_NE(context.assets, nullptr);
}

// The settings the shell acts on at run time: each at the value that makes it do nothing
// beyond its defaults.
TEST(AppContextRecord, RunTimeSettingsLeaveTheShellAtItsDefaults) {
  const auto context = built_context();
  const auto& app = context.configuration.app;
  EXPECT_TRUE(app.windows.empty());
  EXPECT_FALSE(app.directory_override.has_value());
  EXPECT_FALSE(app.security.content_security_policy.has_value());
  EXPECT_FALSE(app.security.csp_modification_off.covers("script-src"));
  EXPECT_FALSE(app.security.csp_modification_off.covers("style-src"));
  EXPECT_FALSE(app.security.freeze_prototype);
  EXPECT_TRUE(context.configuration.plugin_settings.empty());
  EXPECT_FALSE(app.expose_command_api_on_window);
  EXPECT_FALSE(app.tray_icon.has_value());
  EXPECT_FALSE(app.security.local_file_protocol.enabled);
  EXPECT_TRUE(app.security.capability_list.empty());
  EXPECT_FALSE(app.security.response_headers.has_value());
  EXPECT_FALSE(app.security.isolation_folder.has_value());
}

TEST(AppContextRecord, BuildAndPackagingSettings) {
  const auto context = built_context();
  const auto& build = context.configuration.build;
  ASSERT_TRUE(build.frontend_source.has_value());
  const auto* folder = std::get_if<std::filesystem::path>(&*build.frontend_source);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(*folder, std::filesystem::path("../dist"));
  EXPECT_FALSE(build.dev_url.has_value());
  EXPECT_FALSE(build.before_build_command.has_value());
  EXPECT_TRUE(build.watch_folders.empty());
  EXPECT_FALSE(build.keep_dev_server_attached);
  EXPECT_TRUE(build.compress_assets);

  const auto& packaging = context.configuration.packaging;
  EXPECT_TRUE(packaging.active);
  EXPECT_FALSE(packaging.targets.has_value());  // every kind of package
  EXPECT_EQ(packaging.icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"}));
  EXPECT_FALSE(packaging.resources.has_value());
  EXPECT_FALSE(packaging.publisher.has_value());
  // No fixed runtime folder: building the shell leaves the process environment alone.
  EXPECT_FALSE(packaging.windows.webview_install_mode.names_fixed_runtime_folder());
  EXPECT_TRUE(packaging.windows.webview_install_mode.silent);
  EXPECT_EQ(packaging.macos.minimum_system_version, "10.13");
  EXPECT_EQ(packaging.ios.minimum_system_version, "15.0");
  EXPECT_EQ(packaging.gnu_linux.rpm.release, "1");
  EXPECT_EQ(packaging.android.min_sdk_version, 24u);
  EXPECT_TRUE(packaging.gnu_linux.deb.files.empty());
  EXPECT_TRUE(packaging.gnu_linux.rpm.files.empty());
  EXPECT_TRUE(packaging.gnu_linux.appimage.files.empty());
  EXPECT_TRUE(packaging.macos.files.empty());
}

TEST(CspModificationOff, CoversEveryDirectiveOrOnlyTheListedOnes) {
  ui_shell::CspModificationOff all{true};
  ui_shell::CspModificationOff listed{std::vector<std::string>{"style-src"}};
  struct Case {
    const ui_shell::CspModificationOff& setting;
    const char* directive;
    bool covered;
  } cases[] = {
      {all, "script-src", true},     {all, "style-src", true},          {listed, "style-src", true},
      {listed, "script-src", false}, {listed, "style-src-elem", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.setting.covers(c.directive), c.covered) << c.directive;
  }
}

TEST(PackageDescription, VersionThatDoesNotParseIsAFatalFailureWithTheParsersReason) {
  testing::internal::CaptureStderr();
  EXPECT_THROW(melvora_desktop::build_package_description("Melvora", "0.1"), os::FatalFailure);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("required result holds an error: invalid semantic version \"0.1\": "
                        "unexpected end of input after minor version number"),
            std::string::npos)
      << report;
}

}  // namespace
