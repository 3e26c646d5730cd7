// The application and its event loop on GTK.
#include <gtk/gtk.h>

#include "app_core.hpp"
#include "os/fatal.hpp"

namespace ui_shell {

using detail::AppCore;

AppBuilder::AppBuilder()
    : state_(std::make_unique<StateStore>()), setup_([](App&) { return os::success(); }) {}
AppBuilder::AppBuilder(AppBuilder&&) noexcept = default;
AppBuilder::~AppBuilder() = default;

PathResolver App::path() const { return PathResolver(core_->context.configuration); }
const AppConfiguration& App::config() const { return core_->context.configuration; }
const StateStore& App::store() const { return *core_->state; }

namespace {

struct ReadyCall {
  std::shared_ptr<AppCore> core;
  SetupHook setup;
};

void send_run_event(AppCore& core, const RunEvent& event) {
  if (!core.on_event) return;
  App app = core.app();
  core.on_event(app, event);
}

// When the loop is ready: the configured windows, then the asset set-up, then the hook.
gboolean on_ready(gpointer data) {
  auto* call = static_cast<ReadyCall*>(data);
  AppCore& core = *call->core;
  detail::guarded(core, [&] {
    App app = core.app();
    send_run_event(core, RunEvent{RunEvent::Kind::Ready, nullptr});
    for (const WindowSettings& w : core.context.configuration.app.windows) {
      bool external = w.url.find("://") != std::string::npos;
      WebviewWindowBuilder builder(app, w.label,
                                   external ? WebviewUrl::external(w.url) : WebviewUrl::app(w.url));
      if (w.title) builder.title(*w.title);
      builder.inner_size(w.width, w.height);
      if (w.min_width && w.min_height) builder.min_inner_size(*w.min_width, *w.min_height);
      os::expect(builder.build(), "failed to build the configured window");
    }
    if (core.context.assets) core.context.assets->setup(app);
    os::Status hooked = call->setup(app);
    if (!hooked.ok()) os::fatal("Failed to setup app: " + hooked.error().message);
  });
  return G_SOURCE_REMOVE;
}

}  // namespace

namespace detail {

// Called once the last window is gone: the application ends unless the callback objects.
void last_window_closed(AppCore& core) {
  auto prevented = std::make_shared<bool>(false);
  guarded(core, [&] { send_run_event(core, RunEvent{RunEvent::Kind::ExitRequested, prevented}); });
  if (*prevented || core.failure) return;
  guarded(core, [&] { send_run_event(core, RunEvent{RunEvent::Kind::Exit, nullptr}); });
  gtk_main_quit();
}

}  // namespace detail

os::Error AppBuilder::run(AppContext context, RunEventCallback on_event) && {
  // The shell reads no command line: the toolkit gets no arguments either.
  if (!gtk_init_check(nullptr, nullptr)) {
    return os::Error::other("failed to initialize the window toolkit: cannot open the display");
  }
  auto core = std::make_shared<AppCore>();
  core->state = std::move(state_);
  core->context = std::move(context);
  core->on_event = std::move(on_event);
  // The webview's processes start while the hook runs, not once it has built the window.
  detail::prewarm_webview(*core);

  auto* ready = new ReadyCall{core, std::move(setup_)};
  g_idle_add_full(G_PRIORITY_HIGH, on_ready, ready,
                  [](gpointer p) { delete static_cast<ReadyCall*>(p); });

  core->loop_running = true;
  gtk_main();
  core->loop_running = false;

  if (core->failure) std::rethrow_exception(core->failure);
  // The application ends here, inside the shell: nothing of its state is torn down, the
  // system closes what is still open.
  os::exit_with_code(0);
}

}  // namespace ui_shell
