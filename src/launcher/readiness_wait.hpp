#pragma once
#include <chrono>
#include <cstdint>

namespace melvora_desktop {

inline constexpr std::chrono::seconds server_ready_timeout{60};
inline constexpr std::chrono::milliseconds server_poll_interval{150};

// What the wait needs from the system, so that tests can drive it with a fake clock.
class WaitServices {
 public:
  virtual ~WaitServices() = default;
  virtual std::chrono::steady_clock::time_point now() = 0;
  virtual void sleep(std::chrono::nanoseconds duration) = 0;
  // One connection attempt; the connection, if made, is closed at once.
  virtual bool try_connect(std::uint16_t port) = 0;
};

// Waits until something accepts a TCP connection on 127.0.0.1:port, or until an attempt
// would begin at or after `server_ready_timeout` from the start. Never fails.
void wait_for_server(std::uint16_t port, WaitServices& services);
void wait_for_server(std::uint16_t port);

}  // namespace melvora_desktop
