#include "context/app_context.hpp"

namespace melvora_desktop {

AppContext build_app_context(std::unique_ptr<ui_shell::AssetProvider> assets) {
  ui_shell::AppConfiguration configuration;
  configuration.identifier = "net.vantorell.melvora";
  configuration.product_name = "Melvora";
  configuration.version = "0.1.0";

  ui_shell::PackageDescription package;
  package.name = "Melvora";
  package.version = {0, 1, 0, {}, {}};

  return AppContext{
      .configuration = std::move(configuration),
      .package = std::move(package),
      .spare_bytes = std::nullopt,
      .default_window_icon = std::nullopt,
      .authority = ui_shell::AccessAuthority{},
      .assets = std::move(assets),
      .extra_page_scripts = std::nullopt,
  };
}

}  // namespace melvora_desktop
