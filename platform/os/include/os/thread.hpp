#pragma once
// Threads with a chosen stack size and a name. A fatal failure inside the body is
// caught at the thread's root (its report is already written) and turns into an
// empty join result.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "os/error.hpp"
#include "os/native.hpp"

namespace os {

namespace detail {
// Starts `body` on a new thread; the caller joins it exactly once.
Result<NativeThread> start_thread(std::string name, std::size_t stack_size,
                                  std::function<void()> body);
// Waits for the thread and releases what the system keeps for it.
void join_native_thread(NativeThread thread);
}  // namespace detail

template <class T>
class JoinHandle {
 public:
  // A moved-from handle joins nothing.
  JoinHandle(JoinHandle&& other) noexcept
      : thread_(std::exchange(other.thread_, std::nullopt)), slot_(std::move(other.slot_)) {}
  JoinHandle& operator=(JoinHandle&&) = delete;
  JoinHandle(const JoinHandle&) = delete;
  JoinHandle& operator=(const JoinHandle&) = delete;
  ~JoinHandle() = default;

  // Waits without a time-out; the body's value, or nothing when the body failed.
  std::optional<T> join() && {
    if (!thread_) return std::nullopt;
    detail::join_native_thread(*std::exchange(thread_, std::nullopt));
    return std::move(*slot_);
  }

  JoinHandle(NativeThread thread, std::shared_ptr<std::optional<T>> slot)
      : thread_(thread), slot_(std::move(slot)) {}

 private:
  std::optional<NativeThread> thread_;
  std::shared_ptr<std::optional<T>> slot_;
};

// Runs `body` (which may be move-only) on a new thread named `name` with a stack reserve
// of `stack_size` bytes.
template <class F, class T = std::invoke_result_t<F&>>
Result<JoinHandle<T>> spawn_thread_with_options(std::string name, std::size_t stack_size, F body) {
  auto slot = std::make_shared<std::optional<T>>();
  auto shared_body = std::make_shared<F>(std::move(body));
  auto started = detail::start_thread(std::move(name), stack_size,
                                      [slot, shared_body] { slot->emplace((*shared_body)()); });
  if (!started.ok()) return started.error();
  return JoinHandle<T>(started.value(), std::move(slot));
}

}  // namespace os
