#include "temp_path.hpp"

#include <windows.h>

#include <string>

#include "last_error.hpp"

namespace os::win32 {

TempPathQuery temp_path_query() {
  // Looked up at run time: a program that imported it would not load where it is missing.
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  FARPROC newer = kernel32 != nullptr ? ::GetProcAddress(kernel32, "GetTempPath2W") : nullptr;
  if (newer != nullptr) return reinterpret_cast<TempPathQuery>(reinterpret_cast<void*>(newer));
  return &::GetTempPathW;
}

Result<std::filesystem::path> query_temp_directory(TempPathQuery query) {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    DWORD length = query(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return last_error();
    // A result that does not fit is the size needed, its terminating null included.
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    buffer.resize(length);
  }
}

}  // namespace os::win32
