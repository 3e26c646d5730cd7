#include "context/configuration.hpp"

#include <utility>

namespace melvora_desktop {

ui_shell::AppConfiguration build_configuration(IdentityTexts identity) {
  ui_shell::AppConfiguration configuration;
  configuration.identifier = std::move(identity.identifier);
  configuration.product_name = std::move(identity.product_name);
  configuration.version = std::move(identity.version);

  // The window `main` is built by the start-up hook on the server's address, so the shell
  // builds none of its own; the security settings stay at their defaults (no policy, no
  // frozen prototype, nothing granted).
  configuration.app.windows = {};

  configuration.build.frontend_source = ui_shell::FrontendSource{std::filesystem::path("../dist")};

  configuration.packaging.active = true;
  configuration.packaging.icons = {"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"};
  return configuration;
}

}  // namespace melvora_desktop
