#pragma once
// Per-monitor DPI where the system has it (Windows 10 1703 and later), looked up at run time
// so that the program still starts on systems without it; there everything is at 96 DPI.
#include <windows.h>

namespace ui_shell::win32 {

inline constexpr UINT default_dpi = 96;

// Asks for per-monitor (v2) DPI awareness for the process; nothing where it is missing.
void become_per_monitor_dpi_aware();

// The DPI of the monitor the window is on.
UINT window_dpi(HWND hwnd);

// A length in logical units at `dpi`, in physical pixels.
int scale_to_dpi(double logical, UINT dpi);

// The outer size of a window with this style whose client area is width × height pixels.
SIZE outer_size_for_client(int width, int height, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace ui_shell::win32
