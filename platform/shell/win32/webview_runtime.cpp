// The runtime's updater registers every installed runtime under its client identifier: the
// key under Clients holds the installed version ("pv"), the key under ClientState the
// folder it was installed into. A machine-wide install lives in the 32-bit view of
// HKLM, a per-user one in HKCU.
#include "webview_runtime.hpp"

#include <vector>

namespace ui_shell::win32 {
namespace {

constexpr wchar_t clients_key[] =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t client_state_key[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// A text value, or none when the key or the value is missing or is not text.
std::optional<std::wstring> read_text(HKEY root, DWORD view, const wchar_t* key,
                                      const wchar_t* name) {
  DWORD size = 0;
  const DWORD flags = RRF_RT_REG_SZ | view;
  if (RegGetValueW(root, key, name, flags, nullptr, nullptr, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1);
  size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(root, key, name, flags, nullptr, text.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(text.data());
}

// `view` selects the registry view of `root` (RRF_SUBKEY_WOW6432KEY or 0).
std::optional<WebviewRuntime> registered_runtime(HKEY root, DWORD view) {
  auto version = read_text(root, view, clients_key, L"pv");
  // An uninstalled runtime leaves its key behind with an empty or zero version.
  if (!version || version->empty() || *version == L"0.0.0.0") return std::nullopt;
  auto folder = read_text(root, view, client_state_key, L"EBWebView");
  return WebviewRuntime{std::move(*version), folder.value_or(std::wstring())};
}

}  // namespace

std::optional<WebviewRuntime> find_webview_runtime() {
  if (auto machine = registered_runtime(HKEY_LOCAL_MACHINE, RRF_SUBKEY_WOW6432KEY)) return machine;
  return registered_runtime(HKEY_CURRENT_USER, 0);
}

}  // namespace ui_shell::win32
