// Per-user folders on Linux, following the XDG base-directory conventions.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "ui_shell/app.hpp"
#include "ui_shell/config.hpp"

namespace ui_shell {
namespace {

os::Result<std::filesystem::path> home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::filesystem::path(home);
  if (const passwd* pw = ::getpwuid(::getuid());
      pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    return std::filesystem::path(pw->pw_dir);
  }
  return os::Error::other("the home folder cannot be determined");
}

// $VARIABLE when it holds an absolute path (relative ones are ignored, as the
// conventions ask), else the fallback under the home folder.
os::Result<std::filesystem::path> xdg_base(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
  auto home = home_directory();
  if (!home.ok()) return home.error();
  return home.value() / fallback;
}

os::Result<std::filesystem::path> joined(os::Result<std::filesystem::path> base,
                                         const std::string& identifier) {
  if (!base.ok()) return base.error();
  return base.value() / identifier;
}

}  // namespace

os::Result<std::filesystem::path> PathResolver::resource_dir() const {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return os::Error{ec.value(), ec.message()};
  return exe.parent_path();
}

os::Result<std::filesystem::path> PathResolver::app_data_dir() const {
  const auto& override_dirs = config_->app.directory_override;
  if (override_dirs && override_dirs->app_data) return *override_dirs->app_data;
  return joined(xdg_base("XDG_DATA_HOME", ".local/share"), config_->identifier);
}

os::Result<std::filesystem::path> PathResolver::app_local_data_dir() const {
  const auto& override_dirs = config_->app.directory_override;
  if (override_dirs && override_dirs->app_local_data) return *override_dirs->app_local_data;
  return joined(xdg_base("XDG_STATE_HOME", ".local/state"), config_->identifier);
}

}  // namespace ui_shell
