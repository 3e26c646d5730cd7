#pragma once
// Threads with a chosen stack size and a name. A fatal failure inside the body is
// caught at the thread's root (its report is already written) and turns into an
// empty join result.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    return std::move(slot_->value);
  }

 private:
  struct Slot {
    std::optional<T> value;
  };
  template <class U>
  friend Result<JoinHandle<U>> spawn_thread_with_options(std::string, std::size_t,
                                                         std::function<U()>);
  JoinHandle(unsigned long handle, std::shared_ptr<Slot> slot)
      : handle_(handle), slot_(std::move(slot)) {}
  unsigned long handle_;
  std::shared_ptr<Slot> slot_;
};

// Runs `body` on a new thread named `name` with a stack reserve of `stack_size` bytes.
template <class T>
Result<JoinHandle<T>> spawn_thread_with_options(std::string name, std::size_t stack_size,
                                                std::function<T()> body) {
  auto slot = std::make_shared<typename JoinHandle<T>::Slot>();
  auto started = detail::start_thread(std::move(name), stack_size,
                                      [slot, body = std::move(body)] { slot->value = body(); });
  if (!started.ok()) return started.error();
  return JoinHandle<T>(started.value(), std::move(slot));
}

}  // namespace os
