#include "launcher/readiness_wait.hpp"

#include <thread>

#include "os/net.hpp"

namespace melvora_desktop {
namespace {

class SystemWaitServices final : public WaitServices {
 public:
  std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
  void sleep(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }
  bool try_connect(std::uint16_t port) override {
    return os::connect_tcp_stream("127.0.0.1", port).ok();
  }
};

}  // namespace

void wait_for_server(std::uint16_t port, WaitServices& services) {
  const auto deadline = services.now() + server_ready_timeout;
  // The deadline is tested before each attempt only: the first attempt is made at once,
  // and a pause follows only a failed one.
  while (services.now() < deadline) {
    if (services.try_connect(port)) return;
    services.sleep(server_poll_interval);
  }
}

void wait_for_server(std::uint16_t port) {
  SystemWaitServices services;
  wait_for_server(port, services);
}

}  // namespace melvora_desktop
