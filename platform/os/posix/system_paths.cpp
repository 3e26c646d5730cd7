// Per-user folders following the XDG base-directory conventions.
#include "os/system_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace os {
namespace {

Result<std::filesystem::path> home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home);
  if (const passwd* pw = ::getpwuid(::getuid());
      pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    return std::filesystem::path(pw->pw_dir);
  }
  return Error::other("the home folder cannot be determined");
}

// $VARIABLE when it holds an absolute path (relative ones are ignored, as the
// conventions ask), else the fallback under the home folder.
Result<std::filesystem::path> xdg_base(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
  auto home = home_directory();
  if (!home.ok()) return home.error();
  return home.value() / fallback;
}

}  // namespace

Result<std::filesystem::path> executable_path() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return Error::from_error_code(ec);
  return exe;
}

Result<std::filesystem::path> roaming_data_base_directory() {
  return xdg_base("XDG_DATA_HOME", ".local/share");
}

// The webview's data is kept apart from the server's data folder.
Result<std::filesystem::path> local_data_base_directory() {
  return xdg_base("XDG_STATE_HOME", ".local/state");
}

}  // namespace os
