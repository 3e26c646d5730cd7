#include "dpi.hpp"

#include <cmath>

namespace ui_shell::win32 {
namespace {

template <class Function>
Function user32_function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

void become_per_monitor_dpi_aware() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (auto set = user32_function<SetContext>("SetProcessDpiAwarenessContext")) {
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  }
}

UINT window_dpi(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  static const auto get = user32_function<GetDpi>("GetDpiForWindow");
  if (get != nullptr) {
    if (const UINT dpi = get(hwnd); dpi != 0) return dpi;
  }
  return default_dpi;
}

int scale_to_dpi(double logical, UINT dpi) {
  return static_cast<int>(std::lround(logical * dpi / default_dpi));
}

SIZE outer_size_for_client(int width, int height, DWORD style, DWORD ex_style, UINT dpi) {
  using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = user32_function<Adjust>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, width, height};
  const BOOL adjusted = adjust != nullptr ? adjust(&rect, style, FALSE, ex_style, dpi)
                                          : AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  if (!adjusted) return SIZE{width, height};
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace ui_shell::win32
