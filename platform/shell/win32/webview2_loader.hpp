#pragma once
// Our loader of the installed WebView2 runtime, in place of the loader library its SDK ships.
//
// What it looks for, all in this one place (the README's Windows section repeats it, and the
// tests register their stand-in runtime exactly there):
// - the runtime's folder: what find_webview_runtime() reports, i.e. the text value
//   "EBWebView" under
//   Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5} of HKLM
//   (32-bit view) or else HKCU, for a runtime whose Clients key has a version "pv";
// - the engine library under that folder: `runtime_engine_library`;
// - its export `runtime_environment_export`, called as `CreateEnvironmentEntry`.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "os/error.hpp"
#include "webview2_api.hpp"
#include "webview_runtime.hpp"

namespace ui_shell::win32 {

inline constexpr wchar_t runtime_engine_library[] = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
inline constexpr char runtime_environment_export[] = "CreateWebViewEnvironmentWithOptionsInternal";

// (check for a running browser process, runtime kind (0: installed), the webview's data
// folder, environment options (none), the handler that receives the environment).
using CreateEnvironmentEntry = HRESULT(STDMETHODCALLTYPE*)(
    BOOL check_running_instance, int runtime_kind, LPCWSTR data_folder, IUnknown* options,
    webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

// The entry point of `runtime`'s engine library, which is loaded for the rest of the process:
// the runtime's own threads may still run its code after the shell has let go of every
// object it made. An error when the runtime registered no folder, the library is not there
// or cannot be loaded, or it lacks the export.
os::Result<CreateEnvironmentEntry> load_runtime_entry(const WebviewRuntime& runtime);

// A failure of the runtime or of loading it: the text, with the code in hexadecimal.
os::Error runtime_error(std::string what, os::ErrorDomain domain, std::uint32_t code);

// Starts creating the environment with `data_folder`; `handler` receives it on this
// thread's message loop (or before this returns). An error when the runtime refuses at once.
os::Status start_environment(
    CreateEnvironmentEntry entry, const std::filesystem::path& data_folder,
    webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

}  // namespace ui_shell::win32
