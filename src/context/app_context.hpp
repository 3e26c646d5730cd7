#pragma once
#include <memory>

#include "ui_shell/assets.hpp"
#include "ui_shell/context.hpp"

namespace melvora_desktop {

using AppContext = ui_shell::AppContext;

// Builds the application context handed to the window shell. Runs once, on the context thread.
AppContext build_app_context(std::unique_ptr<ui_shell::AssetProvider> assets);

}  // namespace melvora_desktop
