#include "context/permission_catalogue.hpp"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace melvora_desktop {
namespace {

using Names = std::span<const std::string_view>;

// Each group's commands in ascending order of name, and its default set as the commands
// whose allow- permissions it lists, in the set's own order.
struct CommandGroup {
  std::string_view name;
  Names commands;
  Names default_commands;
};

// The group "core" has no commands; its default set gathers the other groups' sets.
constexpr std::string_view core_group = "core";
constexpr std::array<std::string_view, 9> core_default_set = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

constexpr std::array<std::string_view, 16> app_commands = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "exit",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "supports_multiple_windows",
    "ui_shell_version",
    "version",
};
constexpr std::array<std::string_view, 8> app_defaults = {
    "version",          "name",
    "ui_shell_version", "identifier",
    "bundle_type",      "register_listener",
    "remove_listener",  "supports_multiple_windows",
};

constexpr std::array<std::string_view, 4> event_commands = {"emit", "emit_to", "listen",
                                                            "unlisten"};
constexpr std::array<std::string_view, 4> event_defaults = {"listen", "unlisten", "emit",
                                                            "emit_to"};

constexpr std::array<std::string_view, 5> image_commands = {"from_bytes", "from_path", "new",
                                                            "rgba", "size"};
constexpr std::array<std::string_view, 5> image_defaults = {"new", "from_bytes", "from_path",
                                                            "rgba", "size"};

constexpr std::array<std::string_view, 22> menu_commands = {
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
};
constexpr std::array<std::string_view, 22> menu_defaults = {
    "new",
    "append",
    "prepend",
    "insert",
    "remove",
    "remove_at",
    "items",
    "get",
    "popup",
    "create_default",
    "set_as_app_menu",
    "set_as_window_menu",
    "text",
    "set_text",
    "is_enabled",
    "set_enabled",
    "set_accelerator",
    "set_as_windows_menu_for_nsapp",
    "set_as_help_menu_for_nsapp",
    "is_checked",
    "set_checked",
    "set_icon",
};

constexpr std::array<std::string_view, 8> path_commands = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};
constexpr std::array<std::string_view, 8> path_defaults = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute",
};

constexpr std::array<std::string_view, 1> resources_commands = {"close"};
constexpr std::array<std::string_view, 1> resources_defaults = {"close"};

constexpr std::array<std::string_view, 12> tray_commands = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};
constexpr std::array<std::string_view, 12> tray_defaults = {
    "new",
    "get_by_id",
    "remove_by_id",
    "set_icon",
    "set_menu",
    "set_tooltip",
    "set_title",
    "set_visible",
    "set_temp_dir_path",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_show_menu_on_left_click",
};

constexpr std::array<std::string_view, 18> webview_commands = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};
constexpr std::array<std::string_view, 4> webview_defaults = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};

constexpr std::array<std::string_view, 79> window_commands = {
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_fullscreen_on_monitor",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
};
constexpr std::array<std::string_view, 28> window_defaults = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize",
};

// In the catalogue's key order, which is also the order of building.
constexpr std::array<CommandGroup, 9> command_groups = {{
    {"core:app", app_commands, app_defaults},
    {"core:event", event_commands, event_defaults},
    {"core:image", image_commands, image_defaults},
    {"core:menu", menu_commands, menu_defaults},
    {"core:path", path_commands, path_defaults},
    {"core:resources", resources_commands, resources_defaults},
    {"core:tray", tray_commands, tray_defaults},
    {"core:webview", webview_commands, webview_defaults},
    {"core:window", window_commands, window_defaults},
}};

// "allow-" or "deny-" followed by the command name with underscores turned into hyphens.
std::string permission_id(std::string_view prefix, std::string_view command) {
  std::string id(prefix);
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

ui_shell::PermissionRecord record(std::string id, std::string_view command, bool allow) {
  ui_shell::PermissionRecord result;
  result.permission_id = std::move(id);
  (allow ? result.allowed_commands : result.denied_commands).emplace_back(command);
  return result;
}

ui_shell::PermissionManifest manifest(std::vector<std::string> default_ids) {
  ui_shell::PermissionManifest result;
  result.default_set = ui_shell::DefaultPermissionSet{"default", "", std::move(default_ids)};
  return result;
}

}  // namespace

ui_shell::PermissionCatalogue build_permission_catalogue() {
  ui_shell::PermissionCatalogue catalogue;
  catalogue.insert(std::string(core_group),
                   manifest({core_default_set.begin(), core_default_set.end()}));

  for (const CommandGroup& group : command_groups) {
    std::vector<std::string> default_ids;
    default_ids.reserve(group.default_commands.size());
    for (std::string_view command : group.default_commands) {
      default_ids.push_back(permission_id("allow-", command));
    }
    ui_shell::PermissionManifest built = manifest(std::move(default_ids));
    // Every allow- identifier sorts before every deny- one, so this is also the key order.
    for (bool allow : {true, false}) {
      for (std::string_view command : group.commands) {
        std::string id = permission_id(allow ? "allow-" : "deny-", command);
        std::string key = id;
        built.permissions.insert(std::move(key), record(std::move(id), command, allow));
      }
    }
    catalogue.insert(std::string(group.name), std::move(built));
  }
  return catalogue;
}

}  // namespace melvora_desktop
