// The executable's own path and the user's application data folders, as the shell's
// known folders name them.
#include "os/system_paths.hpp"

#include <shlobj.h>
#include <windows.h>

#include <memory>

#include "last_error.hpp"

namespace os {
namespace {

Result<std::filesystem::path> known_folder(const KNOWNFOLDERID& id) {
  wchar_t* folder = nullptr;
  HRESULT hr = ::SHGetKnownFolderPath(id, 0, nullptr, &folder);
  // The folder text is the caller's to free, even when the call failed.
  std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> owner(folder, &::CoTaskMemFree);
  if (FAILED(hr)) return Error::from_code(ErrorDomain::hresult, hr);
  return std::filesystem::path(folder);
}

}  // namespace

Result<std::filesystem::path> executable_path() {
  // The length the path needs is not known beforehand: a buffer filled to its end means
  // the path was cut, so it grows up to the longest path the system has.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return win32::last_error();
    if (length < buffer.size()) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() > 0x8000) return win32::win32_error(ERROR_INSUFFICIENT_BUFFER);
    buffer.resize(buffer.size() * 2);
  }
}

Result<std::filesystem::path> roaming_data_base_directory() {
  return known_folder(FOLDERID_RoamingAppData);
}

Result<std::filesystem::path> local_data_base_directory() {
  return known_folder(FOLDERID_LocalAppData);
}

}  // namespace os
