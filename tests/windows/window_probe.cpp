// Looks at the shell's window and processes from inside Wine, as another Windows program
// would, and prints what it finds, one JSON object per line.
//
//   window_probe window <title>                  the top-level window of the shell's class with
//                                                that title: its DPI, client size, visibility
//   window_probe shrink <title> <width> <height> asks the window for an outer size of
//                                                width × height, then prints its client size
//   window_probe wait-exit <parent> <child>      waits for the process named <child> whose
//                                                parent is named <parent>, prints
//                                                {"waiting":pid} once it holds it, then its
//                                                exit code when it ends
// Exit status 0 when it found what it was asked for, 1 when not, 2 on a usage error.
#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

namespace {

HWND shell_window(const wchar_t* title) { return FindWindowW(L"ui_shell_window", title); }

std::string size_json(int width, int height) {
  return "[" + std::to_string(width) + "," + std::to_string(height) + "]";
}

std::string client_json(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return size_json(client.right - client.left, client.bottom - client.top);
}

UINT dpi_of(HWND hwnd) {
  using GetDpi = UINT(WINAPI*)(HWND);
  auto get = reinterpret_cast<GetDpi>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  return get != nullptr ? get(hwnd) : 0;
}

int describe(const wchar_t* title) {
  HWND hwnd = shell_window(title);
  if (hwnd == nullptr) return 1;
  std::printf("{\"dpi\":%u,\"client\":%s,\"visible\":%s}\n", dpi_of(hwnd),
              client_json(hwnd).c_str(), IsWindowVisible(hwnd) ? "true" : "false");
  return 0;
}

int shrink(const wchar_t* title, int width, int height) {
  HWND hwnd = shell_window(title);
  if (hwnd == nullptr) return 1;
  SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  std::printf("{\"client\":%s}\n", client_json(hwnd).c_str());
  return 0;
}

std::optional<DWORD> process_id(const wchar_t* name, std::optional<DWORD> parent) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  std::optional<DWORD> found;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, name) == 0 && (!parent || entry.th32ParentProcessID == *parent)) {
      found = entry.th32ProcessID;
    }
  }
  CloseHandle(snapshot);
  return found;
}

int wait_exit(const wchar_t* parent_name, const wchar_t* child_name) {
  const std::optional<DWORD> parent = process_id(parent_name, std::nullopt);
  if (!parent) return 1;
  const std::optional<DWORD> child = process_id(child_name, parent);
  if (!child) return 1;
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *child);
  if (process == nullptr) return 1;
  std::printf("{\"waiting\":%lu}\n", static_cast<unsigned long>(*child));
  std::fflush(stdout);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  std::printf("{\"exit\":%lu}\n", static_cast<unsigned long>(code));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"window" && argc == 3) return describe(argv[2]);
  if (command == L"shrink" && argc == 5) {
    return shrink(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
  }
  if (command == L"wait-exit" && argc == 4) return wait_exit(argv[2], argv[3]);
  std::fprintf(stderr, "usage: window_probe window|shrink|wait-exit ...\n");
  return 2;
}
