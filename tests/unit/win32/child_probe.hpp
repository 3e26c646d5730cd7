#pragma once
// Running the test probe (os_probe.cpp) as a real child of the test process, through
// the services under test, and reading back what it reported.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os/file.hpp"
#include "os/process.hpp"
#include "os/system_paths.hpp"

namespace win_test {

namespace fs = std::filesystem;

// The probe is built beside the test program.
inline fs::path probe_path() {
  auto self = os::executable_path();
  return self.ok() ? self.value().parent_path() / "os_probe.exe" : fs::path{};
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits, with a bound, for the process to end; its exit code, or STILL_ACTIVE.
inline DWORD wait_for_exit(HANDLE process, DWORD bound_ms = 60000) {
  ::WaitForSingleObject(process, bound_ms);
  DWORD code = STILL_ACTIVE;
  ::GetExitCodeProcess(process, &code);
  return code;
}

// Starts the command with standard output written to `out`, waits for it with a bound,
// and gives its exit code; STILL_ACTIVE when it could not be started or did not end.
inline DWORD run_to_end(os::ProcessCommand& command, const fs::path& out) {
  auto file = os::open_private_log_file(out);
  if (!file.ok()) return STILL_ACTIVE;
  command.set_stdout(std::move(file).value());
  auto child = os::spawn_process(command);
  if (!child.ok()) return STILL_ACTIVE;
  return wait_for_exit(child.value().native().process);
}

// A fresh folder under the temporary folder, removed with its content afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, base);
    path_ = fs::path(base) / ("melvora-win-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                              std::to_string(counter()++));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  fs::path path_;
};

}  // namespace win_test
