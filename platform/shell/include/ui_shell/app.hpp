#pragma once
// The window shell: an application with managed state, a start-up hook, webview windows
// with event listeners, and the event loop that runs them on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "os/error.hpp"
#include "ui_shell/icon.hpp"
#include "ui_shell/settings.hpp"
#include "ui_shell/state_store.hpp"

namespace ui_shell {

namespace detail {
struct AppCore;
struct WindowCore;
}  // namespace detail

// Only passed on here; the application builds them (context.hpp, config.hpp).
struct AppContext;
struct AppConfiguration;

// The shell's own version, reported to pages by the app group's version command.
inline constexpr std::string_view version = "0.1.0";
// The scheme on which the shell serves the embedded pages.
inline constexpr std::string_view asset_scheme = "ui-shell";

class App;

struct WindowEvent {
  struct Resized {
    int width, height;
  };  // new inner size, physical pixels
  struct Moved {
    int x, y;
  };  // new outer position, physical pixels
  struct CloseRequested {
    std::shared_ptr<bool> prevented;
    void prevent_close() const { *prevented = true; }
  };
  struct Destroyed {};
  struct Focused {
    bool focused;
  };
  struct ScaleFactorChanged {
    double scale_factor;
    int width, height;
  };
  struct DragDrop {
    enum class Phase { Enter, Over, Drop, Leave } phase;
    std::vector<std::string> paths;
    std::optional<std::pair<int, int>> position;
  };
  struct ThemeChanged {
    enum class Theme { Light, Dark } theme;
  };

  std::variant<Resized, Moved, CloseRequested, Destroyed, Focused, ScaleFactorChanged, DragDrop,
               ThemeChanged>
      kind;
};

using WindowEventHandler = std::function<void(const WindowEvent&)>;

// A window built by the shell. A handle: the shell owns the window itself.
class Window {
 public:
  const std::string& label() const;
  // The handler gets every later event of this window, on the main thread.
  void on_window_event(WindowEventHandler handler) const;

 private:
  friend class WebviewWindowBuilder;
  friend struct detail::AppCore;
  explicit Window(std::shared_ptr<detail::WindowCore> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::WindowCore> core_;
};

// Per-user folders, derived from the system's known folders and the identifier.
class PathResolver {
 public:
  explicit PathResolver(const AppConfiguration& config) : config_(&config) {}
  os::Result<std::filesystem::path> resource_dir() const;        // the executable's folder
  os::Result<std::filesystem::path> app_data_dir() const;        // roaming data + identifier
  os::Result<std::filesystem::path> app_local_data_dir() const;  // webview data + identifier

 private:
  const AppConfiguration* config_;
};

// What a webview window shows: a page of the shell's own scheme, or an external URL.
struct WebviewUrl {
  enum class Kind { App, External } kind;
  std::string value;
  static WebviewUrl app(std::string path) { return {Kind::App, std::move(path)}; }
  static WebviewUrl external(std::string url) { return {Kind::External, std::move(url)}; }
};

class WebviewWindowBuilder {
 public:
  WebviewWindowBuilder(const App& app, std::string label, WebviewUrl url);
  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& inner_size(double width, double height);
  WebviewWindowBuilder& min_inner_size(double width, double height);
  WebviewWindowBuilder& icon(IconImage icon);
  os::Result<Window> build();

 private:
  std::shared_ptr<detail::AppCore> app_;
  WindowSettings settings_;
  WebviewUrl url_;
  std::optional<IconImage> icon_;
};

// The running application. Cheap to copy: every copy is a handle to the same state.
class App {
 public:
  // Another handle to the same application, for a callback that outlives the caller's.
  App handle() const { return *this; }
  PathResolver path() const;
  const AppConfiguration& config() const;
  template <class T>
  T& state(std::source_location where = std::source_location::current()) const {
    return store().get<T>(where);
  }

 private:
  friend class AppBuilder;
  friend class WebviewWindowBuilder;
  friend struct detail::AppCore;
  explicit App(std::shared_ptr<detail::AppCore> core) : core_(std::move(core)) {}
  // The store belongs to the application, not to the handle: every handle may change it.
  StateStore& store() const;
  std::shared_ptr<detail::AppCore> core_;
};

using SetupHook = std::function<os::Status(App&)>;

struct RunEvent {
  enum class Kind { Ready, ExitRequested, Exit } kind;
  std::shared_ptr<bool> exit_prevented;  // set only for ExitRequested
  void prevent_exit() const {
    if (exit_prevented) *exit_prevented = true;
  }
};
using RunEventCallback = std::function<void(App&, const RunEvent&)>;

class AppBuilder {
 public:
  AppBuilder();
  AppBuilder(AppBuilder&&) noexcept;
  ~AppBuilder();

  template <class T>
  os::Status manage(T value) {
    return state_->manage(std::move(value));
  }
  // Replaces the default hook (which does nothing); called once when the loop is ready.
  void setup(SetupHook hook) { setup_ = std::move(hook); }

  // Builds the shell from the builder and the context and runs its event loop on the
  // calling thread. The process ends inside the loop (status 0 once the last window is
  // gone); this returns only when the shell cannot be built or run. A fatal failure in a
  // callback is carried out of the loop and rethrown here, never through the toolkit.
  os::Error run(AppContext context, RunEventCallback on_event) &&;

 private:
  std::unique_ptr<StateStore> state_;
  SetupHook setup_;
};

}  // namespace ui_shell
