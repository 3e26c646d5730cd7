#include "os/thread.hpp"

#include <pthread.h>

#include <cerrno>
#include <memory>

#include "os/fatal.hpp"

namespace os::detail {
namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

void* trampoline(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  set_current_thread_name(start->name);
  try {
    start->body();
  } catch (const FatalFailure&) {
    // Already reported; the joiner sees an empty result.
  }
  return nullptr;
}

}  // namespace

Result<NativeThread> start_thread(std::string name, std::size_t stack_size,
                                  std::function<void()> body) {
  pthread_attr_t attr;
  if (int err = pthread_attr_init(&attr); err != 0) return Error::from_errno(err);
  auto destroy_attr = [](pthread_attr_t* a) { pthread_attr_destroy(a); };
  std::unique_ptr<pthread_attr_t, decltype(destroy_attr)> attr_owner(&attr, destroy_attr);
  if (int err = pthread_attr_setstacksize(&attr, stack_size); err != 0)
    return Error::from_errno(err);

  auto start = std::make_unique<Start>(Start{name, std::move(body)});
  pthread_t thread;
  if (int err = pthread_create(&thread, &attr, trampoline, start.get()); err != 0) {
    return Error::from_errno(err);
  }
  start.release();  // the thread owns it now
  // The kernel keeps at most 15 characters of a thread name; the report uses the full one.
  pthread_setname_np(thread, name.substr(0, 15).c_str());
  return thread;
}

void join_native_thread(NativeThread thread) { pthread_join(thread, nullptr); }

}  // namespace os::detail
