#include "context/app_context.hpp"

#include <memory>
#include <utility>

#include "context/configuration.hpp"
#include "context/package_description.hpp"
#include "context/permission_catalogue.hpp"

namespace melvora_desktop {

AppContext build_app_context(ui_shell::AssetTable assets) {
  IdentityTexts identity;
  std::string package_display_name = identity.product_name;
  ui_shell::AppConfiguration configuration = build_configuration(std::move(identity));

  std::unique_ptr<ui_shell::AssetProvider> asset_block =
      std::make_unique<ui_shell::AssetTable>(std::move(assets));

  // Absent when the executable's icon group cannot be read: the windows then simply have
  // no default icon, which is no reason to stop.
  std::optional<ui_shell::IconImage> default_window_icon =
      ui_shell::load_window_icon_from_resource();

  ui_shell::PackageDescription package =
      build_package_description(std::move(package_display_name), app_version_text);

  ui_shell::PermissionCatalogue catalogue = build_permission_catalogue();
  // Nothing is granted: no rule, no scope, and application commands are not checked for
  // the shell's own pages (which the application never shows).
  ui_shell::ResolvedPermissions granted;
  granted.check_app_commands = false;
  ui_shell::AccessAuthority authority =
      ui_shell::create_access_authority(std::move(catalogue), std::move(granted));

  return AppContext{
      .configuration = std::move(configuration),
      .package = std::move(package),
      .spare_bytes = std::nullopt,
      .default_window_icon = std::move(default_window_icon),
      .authority = std::move(authority),
      .assets = std::move(asset_block),
      .extra_page_scripts = std::nullopt,
  };
}

}  // namespace melvora_desktop
