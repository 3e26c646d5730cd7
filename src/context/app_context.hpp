#pragma once
#include "ui_shell/asset_table.hpp"
#include "ui_shell/context.hpp"

namespace melvora_desktop {

using AppContext = ui_shell::AppContext;

// Builds the application context handed to the window shell. Runs once, on the context thread.
// The asset table is moved into a box of its own, which the record owns.
AppContext build_app_context(ui_shell::AssetTable assets);

}  // namespace melvora_desktop
