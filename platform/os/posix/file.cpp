#include "os/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace os {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (valid()) ::close(file_);
    file_ = other.release();
  }
  return *this;
}

FileHandle::~FileHandle() {
  if (valid()) ::close(file_);
}

Result<FileHandle> open_private_log_file(const std::filesystem::path& path) {
  // Without blocking: a named pipe planted at the path would otherwise hold `open` until
  // someone reads it. Writes to the log then block again as on any file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return Error::from_errno(errno);
  FileHandle file(fd);
  // Not truncated on open: a log left by an earlier run, or planted by someone else, may carry
  // wider rights or another owner: only a regular file of ours, readable by us alone, is used.
  // A file with a second name is someone's file under another path, not ours to empty.
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Error::from_errno(errno);
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
    return Error::from_errno(EPERM);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return Error::from_errno(errno);
  if ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) return Error::from_errno(errno);
  // Emptied only once we know it is ours.
  if (::ftruncate(fd, 0) != 0) return Error::from_errno(errno);
  return file;
}

Result<FileHandle> duplicate_file_handle(const FileHandle& file) {
  int fd = ::fcntl(file.native(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return Error::from_errno(errno);
  return FileHandle(fd);
}

Status create_directory_tree(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) return Error::from_error_code(ec);
  if (!std::filesystem::is_directory(path, ec)) return Error::from_errno(ENOTDIR);
  return success();
}

std::filesystem::path temp_directory() {
  const char* dir = std::getenv("TMPDIR");
  if (dir != nullptr && dir[0] != '\0') return dir;
  return "/tmp";
}

}  // namespace os
