// How the program ends when it cannot go on: a real child ends each way and the test
// reads its standard error and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_probe.hpp"
#include "os/error.hpp"
#include "os/fatal.hpp"
#include "os/process.hpp"

namespace {

// Status of a process that ended through fail-fast, which the memory cases expect.
constexpr DWORD fail_fast_status = 0xC0000409;

struct Ended {
  DWORD status;
  std::string err;
};

// Runs the probe with standard error going to a file under scratch and returns the exit status and
// that file's text. If the spawn fails, the status is 0 and the text is the error's description,
// so the callers' checks fail.
Ended run_probe(const win_test::ScratchFolder& scratch, std::vector<std::string> arguments) {
  os::ProcessCommand command(win_test::probe_path());
  for (auto& a : arguments) command.add_argument(a);
  auto err = os::open_private_log_file(scratch.path() / "err");
  EXPECT_TRUE(err.ok());
  if (err.ok()) command.set_stderr(std::move(err).value());
  auto child = os::spawn_process(command);
  EXPECT_TRUE(child.ok());
  if (!child.ok()) return {0, child.error().description()};
  DWORD status = win_test::wait_for_exit(child.value().native().process);
  return {status, win_test::read_file(scratch.path() / "err")};
}

TEST(FatalFailure, ReportsThreadPlaceAndMessageOnStandardErrorAndEndsWith101) {
  win_test::ScratchFolder scratch;
  Ended ended = run_probe(scratch, {"fatal"});
  EXPECT_EQ(ended.status, static_cast<DWORD>(os::fatal_failure_exit_code));
  EXPECT_TRUE(ended.err.starts_with("thread 'main' failed at tests/unit/win32/os_probe.cpp:"))
      << ended.err;
  // The probe's fatal step fails with Win32 error 2, so the report must end with the description
  // os::Error gives for that code.
  std::string message =
      "probe step failed: " + os::Error::from_code(os::ErrorDomain::win32, 2).description();
  EXPECT_TRUE(ended.err.ends_with(":\n" + message + "\n")) << ended.err;
}

// A windowed program started from the desktop has no standard error at all.
TEST(FatalFailure, WithoutStandardErrorTheReportIsDroppedAndTheStatusStays101) {
  // The child is started directly with CreateProcessW instead of ProcessCommand, so that it has no
  // standard handles.
  std::wstring line = L"\"" + win_test::probe_path().native() + L"\" fatal";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // all three left null
  PROCESS_INFORMATION started{};
  // No handle inheritance and DETACHED_PROCESS leave the child without a console to fall back on.
  ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                               nullptr, nullptr, &startup, &started));
  EXPECT_EQ(win_test::wait_for_exit(started.hProcess),
            static_cast<DWORD>(os::fatal_failure_exit_code));
  ::CloseHandle(started.hProcess);
  ::CloseHandle(started.hThread);
}

TEST(MemoryExhaustion, ReportsTheRequestedSizeAndEndsThroughFailFast) {
  struct Case {
    const char* mode;
    const char* size;
  };
  // The sizes are 2^62 and 2^64 − 16 bytes. Each must be reported in decimal exactly as requested,
  // for the plain, array and aligned forms.
  for (Case c :
       {Case{"new", "4611686018427387904"}, Case{"new-array", "4611686018427387904"},
        // Rounding this up to the alignment would wrap around to a tiny request.
        Case{"new-aligned", "18446744073709551600"}, Case{"new-aligned", "4611686018427387904"}}) {
    // A fresh folder for each case keeps one run's error file from being read for the next.
    win_test::ScratchFolder scratch;
    Ended ended = run_probe(scratch, {c.mode, c.size});
    EXPECT_EQ(ended.status, fail_fast_status) << c.mode << " " << c.size;
    EXPECT_EQ(ended.err, std::string("memory allocation of ") + c.size + " bytes failed\n")
        << c.mode;
  }
}

TEST(MemoryExhaustion, TheNonThrowingFormsReturnNothingInstead) {
  win_test::ScratchFolder scratch;
  // The nothrow aligned form gets the same wrapping size but yields nothing, so the probe ends
  // with status 4 and writes nothing to standard error.
  Ended ended = run_probe(scratch, {"new-aligned-nothrow", "18446744073709551600"});
  EXPECT_EQ(ended.status, 4u);
  EXPECT_EQ(ended.err, "");
}

}  // namespace
