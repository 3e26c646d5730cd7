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

#include "os/error.hpp"

namespace os {

namespace detail {
// Starts `body` on a new thread; the handle is an opaque native thread id.
Result<unsigned long> start_thread(std::string name, std::size_t stack_size,
                                   std::function<void()> body);
void join_native_thread(unsigned long handle);
}  // namespace detail

template <class T>
class JoinHandle {
 public:
  JoinHandle(JoinHandle&&) noexcept = default;
  JoinHandle& operator=(JoinHandle&&) noexcept = default;
  ~JoinHandle() = default;

  // Waits without a time-out; the body's value, or nothing when the body failed.
  std::optional<T> join() && {
    detail::join_native_thread(handle_);
    return std::move(*slot_);
  }

  JoinHandle(unsigned long handle, std::shared_ptr<std::optional<T>> slot)
      : handle_(handle), slot_(std::move(slot)) {}

 private:
  unsigned long handle_;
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
