#include "os/file.hpp"

#include <windows.h>

#include "last_error.hpp"
#include "os/fatal.hpp"
#include "temp_path.hpp"

namespace os {
namespace {

// Null and INVALID_HANDLE_VALUE both mean "no handle"; the record keeps only null.
NativeFile checked(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

bool is_directory(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (valid()) ::CloseHandle(file_);
    file_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (valid()) ::CloseHandle(file_);
}

Result<FileHandle> open_private_log_file(const std::filesystem::path& path) {
  // Write access only; others may read, write and delete the file while it is open (an
  // editor, a second instance emptying it); created or cut to zero length; the handle is
  // not inherited, since the children get only the handles given to them.
  SECURITY_ATTRIBUTES not_inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &not_inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return win32::last_error();
  return FileHandle(file);
}

Result<FileHandle> duplicate_file_handle(const FileHandle& file) {
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), file.native(), ::GetCurrentProcess(), &copy, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
    return win32::last_error();
  }
  return FileHandle(checked(copy));
}

Status create_directory_tree(const std::filesystem::path& path) {
  std::wstring text = path.native();
  if (::CreateDirectoryW(text.c_str(), nullptr)) return success();
  DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS) {
    // A folder is what was asked for; anything else standing there is the error.
    return is_directory(text) ? success() : win32::win32_error(error);
  }
  if (error != ERROR_PATH_NOT_FOUND) return win32::win32_error(error);
  std::filesystem::path parent = path.parent_path();
  if (parent.empty() || parent == path) return win32::win32_error(error);
  if (auto made = create_directory_tree(parent); !made.ok()) return made;
  if (::CreateDirectoryW(text.c_str(), nullptr)) return success();
  error = ::GetLastError();
  // Another process may have made it in between.
  if (error == ERROR_ALREADY_EXISTS && is_directory(text)) return success();
  return win32::win32_error(error);
}

std::filesystem::path temp_directory() {
  auto dir = win32::query_temp_directory(win32::temp_path_query());
  // No caller can go on without it: the system failing to name its temporary folder ends
  // the program with the system's own text.
  if (!dir.ok()) fatal(dir.error().description());
  return std::move(dir).value();
}

}  // namespace os
