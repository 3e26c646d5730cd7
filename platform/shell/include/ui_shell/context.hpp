#pragma once
// Everything the application hands the shell besides its builder.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui_shell/assets.hpp"
#include "ui_shell/authority.hpp"
#include "ui_shell/config.hpp"
#include "ui_shell/icon.hpp"
#include "ui_shell/package.hpp"

namespace ui_shell {

struct AppContext {
  AppConfiguration configuration;
  PackageDescription package;
  std::optional<std::vector<std::uint8_t>> spare_bytes;
  std::optional<IconImage> default_window_icon;
  AccessAuthority authority;
  std::unique_ptr<AssetProvider> assets;
  std::optional<std::vector<std::string_view>> extra_page_scripts;
};

}  // namespace ui_shell
