#pragma once
#include "os/error.hpp"
#include "ui_shell/app.hpp"

namespace melvora_desktop {

// The start-up hook: starts the server, waits for it and shows it in the window `main`.
os::Status on_app_setup(ui_shell::App& app);

}  // namespace melvora_desktop
