// The default window icon on Linux: the icon group compiled into the executable (its file
// format has no resource section), delivered at the platform's standard icon size.
#include "ui_shell/icon.hpp"
#include "ui_shell/icon_group.hpp"

namespace ui_shell {

// Weak, so that an executable without a group still links; the function's address is then
// null and the loader finds no group.
[[gnu::weak]] std::span<const std::uint8_t> embedded_icon_group();

namespace {

// GTK has no setting for a standard icon size that could be read before the toolkit is
// initialised, and the loader runs before it is: nothing is reported.
constexpr int reported_icon_width = 0;
constexpr int reported_icon_height = 0;

}  // namespace

std::optional<IconImage> load_window_icon_from_resource() {
  std::optional<std::span<const std::uint8_t>> group;
  if (&embedded_icon_group != nullptr) group = embedded_icon_group();
  return load_window_icon(group, standard_icon_side(reported_icon_width),
                          standard_icon_side(reported_icon_height));
}

}  // namespace ui_shell
