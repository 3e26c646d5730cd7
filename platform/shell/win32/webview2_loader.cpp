#include "webview2_loader.hpp"

#include <cstdio>
#include <string>

#include "wide_text.hpp"

namespace ui_shell::win32 {

// The code goes with the error; its text stays short, since the system's message table has
// nothing to say about the runtime's own results.
os::Error runtime_error(std::string what, os::ErrorDomain domain, std::uint32_t code) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lx", static_cast<unsigned long>(code));
  return os::Error{domain, code, std::move(what) + " (" + hex + ")"};
}

os::Result<CreateEnvironmentEntry> load_runtime_entry(const WebviewRuntime& runtime) {
  if (runtime.folder.empty()) {
    return os::Error::other("the WebView2 runtime " + to_utf8(runtime.version) +
                            " registered no folder");
  }
  const std::wstring path = runtime.folder + L"\\" + runtime_engine_library;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) {
    return runtime_error("cannot load " + to_utf8(path), os::ErrorDomain::win32, GetLastError());
  }
  const auto entry = reinterpret_cast<CreateEnvironmentEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, runtime_environment_export)));
  if (entry == nullptr) {
    FreeLibrary(module);
    return os::Error::other(to_utf8(path) + " has no " + runtime_environment_export);
  }
  return entry;
}

os::Status start_environment(
    CreateEnvironmentEntry entry, const std::filesystem::path& data_folder,
    webview2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  const HRESULT result = entry(TRUE, 0, data_folder.c_str(), nullptr, handler);
  if (FAILED(result)) {
    return runtime_error("the WebView2 runtime did not create its environment",
                         os::ErrorDomain::hresult, static_cast<std::uint32_t>(result));
  }
  return os::success();
}

}  // namespace ui_shell::win32
