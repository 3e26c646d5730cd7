#pragma once
#include <cstdint>
#include <string>

#include "os/error.hpp"
#include "ui_shell/app.hpp"
#include "ui_shell/url.hpp"

namespace melvora_desktop {

inline constexpr const char* main_window_label = "main";
inline constexpr const char* main_window_title = "Melvora";
inline constexpr double main_window_inner_width = 1280.0, main_window_inner_height = 860.0;
inline constexpr double main_window_min_inner_width = 900.0, main_window_min_inner_height = 600.0;

// "http://127.0.0.1:<port>/"
std::string server_url_text(std::uint16_t port);
// The same, parsed.
ui_shell::Url server_url(std::uint16_t port);

// Opens the window `main` on the URL with `on_main_window_event` attached. The only error
// is a window that cannot be built.
os::Status open_main_window(ui_shell::App& app, const ui_shell::Url& url);

// Terminates the server when the window `main` is destroyed; lets every other event pass,
// so a close request is never refused.
void on_main_window_event(const ui_shell::App& app, const ui_shell::WindowEvent& event);

}  // namespace melvora_desktop
