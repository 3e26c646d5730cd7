#include "os/process.hpp"

#include <windows.h>

#include <array>
#include <vector>

#include "command_line.hpp"
#include "environment_block.hpp"
#include "last_error.hpp"
#include "unique_handle.hpp"
#include "wide_text.hpp"

namespace os {
namespace {

using win32::UniqueHandle;

// An inheritable handle for one standard stream of the child, owned here until process
// creation has returned: the child gets its own copy, the shell's handles stay private.
Result<UniqueHandle> inheritable_stdio(const Stdio& stdio, DWORD null_access) {
  if (const auto* file = std::get_if<FileHandle>(&stdio)) {
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), file->native(), ::GetCurrentProcess(), &copy, 0,
                           TRUE, DUPLICATE_SAME_ACCESS)) {
      return win32::last_error();
    }
    return UniqueHandle(copy);
  }
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null_device = ::CreateFileW(L"NUL", null_access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inherited, OPEN_EXISTING, 0, nullptr);
  if (null_device == INVALID_HANDLE_VALUE) return win32::last_error();
  return UniqueHandle(null_device);
}

// The list of the only handles the child inherits, however many inheritable handles
// this process holds (the webview's, the toolkit's, another thread's).
class InheritedHandleList {
 public:
  static Result<InheritedHandleList> create(std::array<HANDLE, 3> handles) {
    InheritedHandleList list;
    list.handles_.assign(handles.begin(), handles.end());
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    list.storage_.resize(size);
    auto* attributes = list.attributes();
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return win32::last_error();
    list.initialized_ = true;
    if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                     list.handles_.data(), sizeof(HANDLE) * list.handles_.size(),
                                     nullptr, nullptr)) {
      return win32::last_error();
    }
    return list;
  }
  // Both buffers live on the heap, so the list's pointer to the handles stays valid when
  // the object moves.
  InheritedHandleList(InheritedHandleList&& other) noexcept
      : handles_(std::move(other.handles_)),
        storage_(std::move(other.storage_)),
        initialized_(std::exchange(other.initialized_, false)) {}
  InheritedHandleList& operator=(InheritedHandleList&&) = delete;
  ~InheritedHandleList() {
    if (initialized_) ::DeleteProcThreadAttributeList(attributes());
  }

  LPPROC_THREAD_ATTRIBUTE_LIST attributes() {
    return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
  }

 private:
  InheritedHandleList() = default;
  std::vector<HANDLE> handles_;
  std::vector<unsigned char> storage_;
  bool initialized_ = false;
};

}  // namespace

Result<ChildProcess> spawn_process(const ProcessCommand& command) {
  std::vector<std::wstring> arguments;
  for (const std::string& argument : command.arguments()) {
    arguments.push_back(win32::to_wide(argument));
  }
  auto command_line = win32::build_command_line(command.program().native(), arguments);
  if (!command_line.ok()) return command_line.error();
  std::wstring environment =
      win32::build_environment_block(win32::current_environment(), command.env());

  auto input = inheritable_stdio(command.stdin_source(), GENERIC_READ);
  if (!input.ok()) return input.error();
  auto output = inheritable_stdio(command.stdout_target(), GENERIC_WRITE);
  if (!output.ok()) return output.error();
  auto error = inheritable_stdio(command.stderr_target(), GENERIC_WRITE);
  if (!error.ok()) return error.error();

  auto inherited =
      InheritedHandleList::create({input.value().get(), output.value().get(), error.value().get()});
  if (!inherited.ok()) return inherited.error();

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.value().get();
  startup.StartupInfo.hStdOutput = output.value().get();
  startup.StartupInfo.hStdError = error.value().get();
  startup.lpAttributeList = inherited.value().attributes();

  const wchar_t* working_directory =
      command.working_directory() ? command.working_directory()->c_str() : nullptr;
  PROCESS_INFORMATION started{};
  // No creation flags of our own beyond what the block and the list need: a console
  // program gets its own console window, as it would when started from the desktop.
  if (!::CreateProcessW(command.program().c_str(), command_line.value().data(), nullptr, nullptr,
                        TRUE, CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                        environment.data(), working_directory, &startup.StartupInfo, &started)) {
    return win32::last_error();
  }
  return ChildProcess(NativeProcess{started.hProcess, started.hThread, started.dwProcessId});
}

Status terminate_child_process(const ChildProcess& child, std::uint32_t exit_code) {
  HANDLE process = child.native().process;
  if (::TerminateProcess(process, exit_code)) return success();
  DWORD error = ::GetLastError();
  // A process that has ended refuses termination with access denied; it counts as done
  // when its status can still be read.
  DWORD status = 0;
  if (error == ERROR_ACCESS_DENIED && ::GetExitCodeProcess(process, &status)) return success();
  return win32::win32_error(error);
}

namespace detail {

void close_native_process(NativeProcess& process) noexcept {
  if (process.process != nullptr) ::CloseHandle(process.process);
  if (process.thread != nullptr) ::CloseHandle(process.thread);
  process = NativeProcess{};
}

}  // namespace detail
}  // namespace os
