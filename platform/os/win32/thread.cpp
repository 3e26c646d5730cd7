#include "os/thread.hpp"

#include <windows.h>

#include <memory>

#include "last_error.hpp"
#include "os/fatal.hpp"
#include "wide_text.hpp"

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

// The name debuggers and crash reports show. Looked up at run time: systems before
// Windows 10 1607 lack the call.
void set_native_thread_name(HANDLE thread, const std::string& name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, const wchar_t*);
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  FARPROC found =
      kernel32 != nullptr ? ::GetProcAddress(kernel32, "SetThreadDescription") : nullptr;
  if (found == nullptr) return;
  auto set_description = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(found));
  set_description(thread, win32::to_wide(name).c_str());
}

}  // namespace

Result<NativeThread> start_thread(std::string name, std::size_t stack_size,
                                  std::function<void()> body) {
  auto start = std::make_unique<Start>(Start{name, std::move(body)});
  // The size is a reserve of address space, committed page by page as the stack grows;
  // without the flag it would be committed at once. The thread starts only once it carries
  // its name.
  HANDLE thread = ::CreateThread(nullptr, stack_size, trampoline, start.get(),
                                 STACK_SIZE_PARAM_IS_A_RESERVATION | CREATE_SUSPENDED, nullptr);
  if (thread == nullptr) return win32::last_error();
  start.release();  // the thread owns it now
  set_native_thread_name(thread, name);
  ::ResumeThread(thread);
  return NativeThread{thread};
}

void join_native_thread(NativeThread thread) {
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}

}  // namespace os::detail
