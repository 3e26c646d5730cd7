#include "os/thread.hpp"

#include <windows.h>

#include <memory>

#include "last_error.hpp"
#include "os/fatal.hpp"

namespace os::detail {
namespace {

struct Start {
  std::string name;
  std::function<void()> body;
};

DWORD WINAPI trampoline(void* raw) {
  std::unique_ptr<Start> start(static_cast<Start*>(raw));
  set_current_thread_name(start->name);
  try {
    start->body();
  } catch (const FatalFailure&) {
    // Already reported; the joiner sees an empty result.
  }
  return 0;
}

}  // namespace

Result<NativeThread> start_thread(std::string name, std::size_t stack_size,
                                  std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{std::move(name), std::move(body)});
  // The size is a reserve of address space, committed page by page as the stack grows;
  // without the flag it would be committed at once.
  HANDLE thread = ::CreateThread(nullptr, stack_size, trampoline, start.get(),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return win32::last_error();
  start.release();  // the thread owns it now
  return NativeThread{thread};
}

void join_native_thread(NativeThread thread) {
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}

}  // namespace os::detail
