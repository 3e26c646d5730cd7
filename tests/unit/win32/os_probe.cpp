// A child program for the Windows tests of the OS services: it reports what it received
// from its parent (arguments, folder, environment, standard handles, other handles) or
// ends in one of the ways the services produce (fatal failure, memory exhaustion).
// The first argument names what to do; its report goes to standard output.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "os/error.hpp"
#include "os/fatal.hpp"
#include "os/system_paths.hpp"

namespace {

std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

void out(const std::string& text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

const char* file_type(HANDLE h) {
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return "none";
  switch (::GetFileType(h)) {
    case FILE_TYPE_CHAR:
      return "char";
    case FILE_TYPE_DISK:
      return "disk";
    case FILE_TYPE_PIPE:
      return "pipe";
    default:
      return "unknown";
  }
}

// Every argument after the mode, each followed by a null character, so that the
// parent sees exactly what the run-time's splitter produced.
int echo_arguments(int argc, wchar_t** argv) {
  std::string text;
  for (int i = 2; i < argc; ++i) text += utf8(argv[i]) + '\0';
  out(text);
  return 0;
}

// The folder, the standard handles, whether each handle value named on the command line
// is open here, and the environment.
int report(int argc, wchar_t** argv) {
  wchar_t cwd[MAX_PATH * 2] = {};
  ::GetCurrentDirectoryW(MAX_PATH * 2, cwd);
  std::string text = "cwd=" + utf8(cwd) + "\n";
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  char byte = 0;
  DWORD read = 0;
  BOOL read_ok = ::ReadFile(in, &byte, 1, &read, nullptr);
  text += std::string("stdin=") + file_type(in) +
          " read=" + (read_ok ? std::to_string(read) : "failed") + "\n";
  text += std::string("stdout=") + file_type(::GetStdHandle(STD_OUTPUT_HANDLE)) + "\n";
  text += std::string("stderr=") + file_type(::GetStdHandle(STD_ERROR_HANDLE)) + "\n";
  for (int i = 2; i < argc; ++i) {
    auto value = static_cast<std::uintptr_t>(std::wcstoull(argv[i], nullptr, 10));
    DWORD flags = 0;
    bool open = ::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) != 0;
    text += "handle " + utf8(argv[i]) + (open ? " open\n" : " closed\n");
  }
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* p = block; *p != L'\0'; p += std::wcslen(p) + 1) {
    text += "env " + utf8(p) + "\n";
  }
  ::FreeEnvironmentStringsW(block);
  out(text);
  ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), "to stderr\n", 10, &read, nullptr);
  return 0;
}

[[noreturn]] void fatal_as_main() {
  os::set_current_thread_name("main");
  try {
    os::fatal("probe step failed",
              os::Error::from_code(os::ErrorDomain::win32, ERROR_FILE_NOT_FOUND));
  } catch (const os::FatalFailure&) {
    os::exit_with_code(os::fatal_failure_exit_code);
  }
  os::exit_with_code(0);
}

std::size_t size_argument(wchar_t* text) {
  return static_cast<std::size_t>(std::wcstoull(text, nullptr, 10));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::wstring_view mode = argv[1];
  if (mode == L"echo-arguments") return echo_arguments(argc, argv);
  if (mode == L"report") return report(argc, argv);
  if (mode == L"exit") return static_cast<int>(size_argument(argv[2]));
  if (mode == L"wait") {
    // Ends only when terminated; the parent waits on its handle, not on a clock.
    ::WaitForSingleObject(::GetCurrentProcess(), INFINITE);
    return 0;
  }
  if (mode == L"executable-path") {
    auto path = os::executable_path();
    out(path.ok() ? utf8(path.value().native()) : "error " + path.error().description());
    return 0;
  }
  if (mode == L"fatal") fatal_as_main();
  // The size comes from the command line and the pointer is printed, so the compiler can
  // neither see the request fail nor leave the allocation out.
  void* p = nullptr;
  if (mode == L"new") p = ::operator new(size_argument(argv[2]));
  if (mode == L"new-array") p = new char[size_argument(argv[2])];
  if (mode == L"new-aligned") p = ::operator new (size_argument(argv[2]), std::align_val_t{64});
  if (mode == L"new-aligned-nothrow") {
    p = ::operator new (size_argument(argv[2]), std::align_val_t{64}, std::nothrow);
    if (p == nullptr) return 4;
  }
  if (p != nullptr) {
    out(std::to_string(reinterpret_cast<std::uintptr_t>(p)));
    return 0;
  }
  return 2;
}
