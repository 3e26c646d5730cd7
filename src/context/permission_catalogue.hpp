#pragma once
#include "ui_shell/permissions.hpp"

namespace melvora_desktop {

// The permissions of the window shell's ten core command groups: for every command an
// allow- and a deny- permission, for every group its default set. The same at every start.
ui_shell::PermissionCatalogue build_permission_catalogue();

}  // namespace melvora_desktop
