// The default window icon: the icon group that the executable carries, delivered at the
// platform's standard icon size.
#include <string>

#include "ui_shell/icon.hpp"
#include "ui_shell/icon_group.hpp"
#include "ui_shell/log.hpp"

namespace ui_shell {

// Weak, so that an executable without a group still links; the function's address is then
// null and the loader finds no group.
[[gnu::weak]] std::span<const std::uint8_t> embedded_icon_group();

namespace {

// GTK has no setting for a standard icon size that could be read before the toolkit is
// initialised, and the loader runs before it is: nothing is reported.
constexpr int reported_icon_width = 0;
constexpr int reported_icon_height = 0;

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

std::optional<IconImage> load_window_icon_from_resource() {
  std::optional<std::span<const std::uint8_t>> group;
  if (&embedded_icon_group != nullptr) group = embedded_icon_group();
  return load_window_icon(group, standard_icon_side(reported_icon_width),
                          standard_icon_side(reported_icon_height));
}

}  // namespace ui_shell
