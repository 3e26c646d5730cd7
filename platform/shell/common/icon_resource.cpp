// The default window icon from an icon group, or the warning when there is none to use.
// Where the group comes from and the standard size are the backend's business.
#include <string>

#include "ui_shell/icon.hpp"
#include "ui_shell/icon_group.hpp"
#include "ui_shell/log.hpp"

namespace ui_shell {

namespace {

constexpr std::string_view image_log_target = "ui_shell::image";

}  // namespace

std::optional<IconImage> load_window_icon(std::optional<std::span<const std::uint8_t>> group,
                                          std::uint32_t width, std::uint32_t height) {
  auto icon = group
                  ? icon_from_group(*group, width, height)
                  : os::Result<IconImage>(os::Error::other("the executable carries no icon group"));
  if (!icon) {
    if (log::enabled(log::Level::warn)) {
      log::write(log::Level::warn, image_log_target,
                 "failed to load the default window icon from the application icon resource: " +
                     icon.error().description());
    }
    return std::nullopt;
  }
  return std::move(icon).value();
}

}  // namespace ui_shell
