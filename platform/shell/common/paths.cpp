// The application's folders: the configured override, else the system's base folder joined
// with the application's identifier.
#include "os/system_paths.hpp"
#include "ui_shell/app.hpp"
#include "ui_shell/config.hpp"

namespace ui_shell {
namespace {

os::Result<std::filesystem::path> joined(os::Result<std::filesystem::path> base,
                                         const std::string& identifier) {
  if (!base.ok()) return base.error();
  return base.value() / identifier;
}

}  // namespace

os::Result<std::filesystem::path> PathResolver::resource_dir() const {
  auto exe = os::executable_path();
  if (!exe.ok()) return exe.error();
  return exe.value().parent_path();
}

os::Result<std::filesystem::path> PathResolver::app_data_dir() const {
  const auto& override_dirs = config_->app.directory_override;
  if (override_dirs && override_dirs->app_data) return *override_dirs->app_data;
  return joined(os::roaming_data_base_directory(), config_->identifier);
}

os::Result<std::filesystem::path> PathResolver::app_local_data_dir() const {
  const auto& override_dirs = config_->app.directory_override;
  if (override_dirs && override_dirs->app_local_data) return *override_dirs->app_local_data;
  return joined(os::local_data_base_directory(), config_->identifier);
}

}  // namespace ui_shell
