#pragma once
#include "ui_shell/asset_table.hpp"

namespace melvora_desktop {

// The files of the front-end folder, compiled in when the program is built: a record of
// references to read-only data, cheap to make and to move.
ui_shell::AssetTable embedded_asset_table();

}  // namespace melvora_desktop
