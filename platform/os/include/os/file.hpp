#pragma once
// Files and folders: the log file's handles, folder creation, the temporary folder.
#include <filesystem>

#include "os/error.hpp"
#include "os/native.hpp"

namespace os {

// An open file, closed by its destructor. Move-only; one owner; a moved-from handle owns
// nothing.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(NativeFile file) : file_(file) {}
  FileHandle(FileHandle&& other) noexcept : file_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool valid() const { return file_ != invalid_native_file; }
  NativeFile native() const { return file_; }
  NativeFile release() {
    NativeFile file = file_;
    file_ = invalid_native_file;
    return file;
  }

 private:
  NativeFile file_ = invalid_native_file;
};

// Opens a file for writing only, creating it or cutting it to zero length. The file is
// private to its owner, is not inherited by child processes, and a symbolic link at
// `path` is refused rather than followed: the temporary folder is shared between users.
// Only a regular file of the user's with no other name is used; anything else planted at
// `path` (a named pipe, a device, a hard link to another file) is refused without waiting.
Result<FileHandle> open_private_log_file(const std::filesystem::path& path);

// A second handle to the same open file, not inherited by child processes.
Result<FileHandle> duplicate_file_handle(const FileHandle& file);

// Creates the folder and its missing parents; success when the folder exists afterwards.
Status create_directory_tree(const std::filesystem::path& path);

// The user's temporary folder.
std::filesystem::path temp_directory();

}  // namespace os
