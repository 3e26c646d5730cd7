// The application: its builder, its accessors, what runs when the loop is ready and what
// happens when the last window is gone. The toolkit comes in through backend.hpp.
#include "ui_shell/app.hpp"

#include "engine.hpp"
#include "os/fatal.hpp"

namespace ui_shell {

using detail::AppCore;

AppBuilder::AppBuilder()
    : state_(std::make_unique<StateStore>()), setup_([](App&) { return os::success(); }) {}
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder::~AppBuilder() = default;

PathResolver App::path() const { return PathResolver(core_->context.configuration); }
const AppConfiguration& App::config() const { return core_->context.configuration; }
StateStore& App::store() const { return *core_->state; }

namespace {

void send_run_event(AppCore& core, const RunEvent& event) {
  if (!core.on_event) return;
  App app = core.app();
  core.on_event(app, event);
}

WebviewUrl configured_url(const std::string& url) {
  bool external = url.find("://") != std::string::npos;
  return external ? WebviewUrl::external(url) : WebviewUrl::app(url);
}

// When the loop is ready: the configured windows, then the asset set-up, then the hook.
void on_ready(AppCore& core, const SetupHook& setup) {
  detail::guarded(core, [&] {
    App app = core.app();
    send_run_event(core, RunEvent{RunEvent::Kind::Ready, nullptr});
    for (const WindowSettings& w : core.context.configuration.app.windows) {
      WebviewWindowBuilder builder(app, w.label, configured_url(w.url));
      if (w.title) builder.title(*w.title);
      builder.inner_size(w.width, w.height);
      if (w.min_width && w.min_height) builder.min_inner_size(*w.min_width, *w.min_height);
      os::expect(builder.build(), "failed to build the configured window");
    }
    if (core.context.assets) core.context.assets->setup(app);
    os::Status hooked = setup(app);
    if (!hooked.ok()) os::fatal("Failed to setup app: " + hooked.error().message);
  });
}

// Called once the last window is gone: the application ends unless the callback objects.
void last_window_closed(AppCore& core) {
  auto prevented = std::make_shared<bool>(false);
  detail::guarded(core, [&] {
    send_run_event(core, RunEvent{RunEvent::Kind::ExitRequested, prevented});
  });
  if (*prevented || core.failure) return;
  detail::guarded(core, [&] { send_run_event(core, RunEvent{RunEvent::Kind::Exit, nullptr}); });
  detail::quit_loop_impl(core);
}

}  // namespace

namespace detail {

void window_destroyed(WindowCore& window) {
  auto app = window.app.lock();
  emit_window_event(window, WindowEvent{WindowEvent::Destroyed{}});
  if (!app) return;
  auto keep = app->windows[window.label];  // keeps `window` alive until this function returns
  app->windows.erase(window.label);
  if (app->windows.empty()) last_window_closed(*app);
}

}  // namespace detail

os::Error AppBuilder::run(AppContext context, RunEventCallback on_event) && {
  // The shell reads no command line: the toolkit gets no arguments either.
  auto native = detail::start_toolkit_impl();
  if (!native.ok()) return native.error();
  auto core = std::make_shared<AppCore>();
  core->state = std::move(state_);
  core->context = std::move(context);
  core->on_event = std::move(on_event);
  core->native = std::move(native).value();

  detail::schedule_ready_impl(*core, [core, setup = std::move(setup_)] { on_ready(*core, setup); });

  core->loop_running = true;
  detail::run_loop_impl(*core);
  core->loop_running = false;

  if (core->failure) std::rethrow_exception(core->failure);
  // The application ends here, inside the shell: nothing of its state is torn down, the
  // system closes what is still open.
  os::exit_with_code(0);
}

}  // namespace ui_shell
