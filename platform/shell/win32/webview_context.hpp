#pragma once
// The webview set-up of one window from the application's context: the scheme's answers
// from its asset table, the channel's from its access authority, and the page scripts its
// configuration asks for, as the Linux shell has them.
#include <windows.h>

#include <filesystem>
#include <string>

#include "ui_shell/context.hpp"
#include "webview_host.hpp"

namespace ui_shell::win32 {

// `context` must outlive the host made from the set-up (the shell keeps it for the life of
// the application).
WebviewSetup webview_setup_from_context(const AppContext& context, std::string window_label,
                                        HWND parent, std::filesystem::path data_folder,
                                        std::string url);

}  // namespace ui_shell::win32
