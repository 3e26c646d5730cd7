// Starting and terminating real child processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "child_probe.hpp"
#include "os/process.hpp"

namespace {

namespace fs = std::filesystem;

// Splits on '\n' with getline, so a final newline adds no empty last line; the probe ends each of
// its report lines with a bare '\n'.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only a whole line that matches exactly counts; a prefix or substring of a line does not.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::ranges::find(lines, line) != lines.end();
}

// The environment entries whose name equals `name` without regard to ASCII case.
std::vector<std::string> env_entries(const std::vector<std::string>& lines, std::string name) {
  // The name is upper-cased here and each entry's name below, both through unsigned char so
  // toupper never sees a negative value; "Port" and "PORT" then compare equal.
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
  std::vector<std::string> found;
  for (const auto& line : lines) {
    if (!line.starts_with("env ")) continue;
    std::string entry = line.substr(4);
    // Everything before the first '=' is the name; an entry with no '=' gives npos, so its whole
    // text is taken as the name.
    std::string entry_name = entry.substr(0, entry.find('='));
    std::ranges::transform(entry_name, entry_name.begin(),
                           [](unsigned char c) { return std::toupper(c); });
    if (entry_name == name) found.push_back(entry);
  }
  return found;
}

// Sets a variable of the test process for the life of the object.
class InheritedVariable {
 public:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a string
  // literal.
  InheritedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    ::SetEnvironmentVariableW(name, value);
  }
  // A null value deletes the variable, so any value it had before the test is not restored.
  ~InheritedVariable() { ::SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

class Spawn : public ::testing::Test {
 protected:
  // On failure the EXPECT records the error and an empty handle is returned, so the test goes on
  // and fails at its later checks.
  os::FileHandle open_output(const char* name) {
    auto file = os::open_private_log_file(scratch_.path() / name);
    EXPECT_TRUE(file.ok());
    return file.ok() ? std::move(file).value() : os::FileHandle{};
  }
  std::string output(const char* name) { return win_test::read_file(scratch_.path() / name); }
  win_test::ScratchFolder scratch_;
};

TEST_F(Spawn, ChildGetsFolderEnvironmentChangesNullInputAndItsOutputFiles) {
  // The parent's "pythonHome" and "Port" differ in case from the names the command removes and
  // sets below, so the checks on PORT and PYTHONHOME show that changes match names without regard
  // to case and leave no duplicate entry; MELVORA_TEST_KEPT is not touched by the command and must
  // reach the child unchanged.
  InheritedVariable python_home(L"pythonHome", L"C:\\py");
  InheritedVariable port(L"Port", L"1");
  InheritedVariable kept(L"MELVORA_TEST_KEPT", L"kept value");
  fs::path folder = scratch_.path() / "server folder";
  fs::create_directory(folder);

  os::ProcessCommand command(win_test::probe_path());
  command.add_argument("report");
  command.set_working_directory(folder);
  command.set_env("PORT", "4242");
  command.remove_env("PYTHONHOME");
  // The value holds non-ASCII UTF-8 bytes; the probe writes its environment back as UTF-8, so
  // equality below checks the round trip.
  command.set_env("DATA_DIR", "C:\\data \xC3\xB1");
  // The probe reads one byte from standard input; the null device reports a character type and a
  // successful read of 0 bytes, giving "stdin=char read=0".
  command.set_stdin(os::NullDevice{});
  command.set_stdout(open_output("out"));
  command.set_stderr(open_output("err"));
  auto child = os::spawn_process(command);
  ASSERT_TRUE(child.ok()) << child.error().description();
  // The output files are read only after the child has exited, so everything it wrote is in them.
  ASSERT_EQ(win_test::wait_for_exit(child.value().native().process), 0u);

  auto lines = lines_of(output("out"));
  EXPECT_TRUE(has_line(lines, "cwd=" + folder.string())) << output("out");
  EXPECT_TRUE(has_line(lines, "stdin=char read=0")) << output("out");
  EXPECT_TRUE(has_line(lines, "stdout=disk"));
  EXPECT_TRUE(has_line(lines, "stderr=disk"));
  EXPECT_EQ(env_entries(lines, "PORT"), std::vector<std::string>{"PORT=4242"});
  EXPECT_TRUE(env_entries(lines, "PYTHONHOME").empty());
  EXPECT_EQ(env_entries(lines, "DATA_DIR"), std::vector<std::string>{"DATA_DIR=C:\\data \xC3\xB1"});
  EXPECT_EQ(env_entries(lines, "MELVORA_TEST_KEPT"),
            std::vector<std::string>{"MELVORA_TEST_KEPT=kept value"});
  EXPECT_EQ(output("err"), "to stderr\n");
}

// An inheritable handle of the parent, named to the child by its value: a child started
// with plain inheritance holds it, a child started by the service does not.
TEST_F(Spawn, ChildInheritsOnlyItsThreeStandardHandles) {
  // The event is created inheritable, so any child started with inheritance on holds it under the
  // same numeric value passed on its command line.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE event = ::CreateEventW(&inheritable, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(event));

  // Control: the handle value does reach a child that inherits everything.
  std::wstring control_line = L"\"" + win_test::probe_path().native() + L"\" report " +
                              std::wstring(value.begin(), value.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  os::FileHandle control_out = open_output("control");
  // CreateProcessW passes on only handles marked inheritable, so the output file gets the flag
  // before it is given as the child's standard output.
  SetHandleInformation(control_out.native(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  startup.hStdOutput = control_out.native();
  HANDLE null_input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inheritable, OPEN_EXISTING, 0, nullptr);
  startup.hStdInput = null_input;
  PROCESS_INFORMATION started{};
  // bInheritHandles is TRUE, so this child receives every inheritable handle of the test process,
  // the event included.
  ASSERT_TRUE(::CreateProcessW(nullptr, control_line.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started));
  EXPECT_EQ(win_test::wait_for_exit(started.hProcess), 0u);
  ::CloseHandle(started.hProcess);
  ::CloseHandle(started.hThread);
  ::CloseHandle(null_input);
  // Without this control result, the "closed" check below could pass only because the probe never
  // sees handles at all.
  EXPECT_TRUE(has_line(lines_of(output("control")), "handle " + value + " open"))
      << output("control");

  os::ProcessCommand command(win_test::probe_path());
  command.add_argument("report");
  command.add_argument(value);
  command.set_stdout(open_output("out"));
  auto child = os::spawn_process(command);
  ASSERT_TRUE(child.ok()) << child.error().description();
  ASSERT_EQ(win_test::wait_for_exit(child.value().native().process), 0u);
  // The same handle value, passed to a child started through spawn_process, must not be open
  // there.
  EXPECT_TRUE(has_line(lines_of(output("out")), "handle " + value + " closed")) << output("out");
  ::CloseHandle(event);
}

TEST_F(Spawn, AMissingProgramIsReportedByTheStartItself) {
  // The folder itself does not exist, and the system may report either a missing path or a missing
  // file, so both codes are accepted.
  os::ProcessCommand command(scratch_.path() / "missing" / "node.exe");
  auto child = os::spawn_process(command);
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error().domain, os::ErrorDomain::win32);
  EXPECT_TRUE(child.error().code == ERROR_PATH_NOT_FOUND ||
              child.error().code == ERROR_FILE_NOT_FOUND)
      << child.error().description();

  // Here the folder exists and only the file is missing, so the code is exactly
  // ERROR_FILE_NOT_FOUND, which is 2.
  os::ProcessCommand in_existing_folder(scratch_.path() / "node.exe");
  auto missing = os::spawn_process(in_existing_folder);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(missing.error().description().ends_with(" (os error 2)"));
}

// Each argument follows the probe's path in the given order; the spawn result is returned as it
// is.
os::Result<os::ChildProcess> start_probe(std::initializer_list<const char*> arguments) {
  os::ProcessCommand command(win_test::probe_path());
  for (const char* a : arguments) command.add_argument(a);
  return os::spawn_process(command);
}

TEST(Terminate, ARunningChildEndsWithTheGivenExitCode) {
  auto child = start_probe({"wait"});
  ASSERT_TRUE(child.ok()) << child.error().description();
  HANDLE process = child.value().native().process;
  // A zero timeout confirms the child is still running before termination is asked for.
  EXPECT_EQ(::WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  auto terminated = os::terminate_child_process(child.value(), 1);
  EXPECT_TRUE(terminated.ok()) << terminated.error().description();
  EXPECT_EQ(win_test::wait_for_exit(process), 1u);
}

TEST(Terminate, AChildThatHasEndedCountsAsTerminatedAndKeepsItsStatus) {
  // The probe in "exit 7" mode returns 7; after it has ended, termination still succeeds and the
  // exit status stays 7, not the 1 passed in.
  auto child = start_probe({"exit", "7"});
  ASSERT_TRUE(child.ok()) << child.error().description();
  HANDLE process = child.value().native().process;
  ASSERT_EQ(win_test::wait_for_exit(process), 7u);
  auto terminated = os::terminate_child_process(child.value(), 1);
  EXPECT_TRUE(terminated.ok()) << terminated.error().description();
  EXPECT_EQ(win_test::wait_for_exit(process), 7u);
}

TEST(ChildRecord, ReleasingItClosesItsHandlesAndLeavesTheProcessRunning) {
  auto child = start_probe({"wait"});
  ASSERT_TRUE(child.ok()) << child.error().description();
  // The duplicate lets the test watch and finally end the process after the record has closed its
  // own handles.
  HANDLE watch = nullptr;
  ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), child.value().native().process,
                                ::GetCurrentProcess(), &watch, 0, FALSE, DUPLICATE_SAME_ACCESS));
  // The handle values are copied before the move so they can be checked once the record is
  // destroyed; a failed handle query shows them closed.
  os::NativeProcess held = child.value().native();
  { os::ChildProcess released = std::move(child).value(); }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(held.process, &flags));
  EXPECT_FALSE(::GetHandleInformation(held.thread, &flags));
  // A zero-timeout wait still timing out shows that releasing the record did not end the process.
  EXPECT_EQ(::WaitForSingleObject(watch, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ::TerminateProcess(watch, 1);
  EXPECT_EQ(win_test::wait_for_exit(watch), 1u);
  ::CloseHandle(watch);
}

// Termination refused for want of rights is success only when the status can be read.
TEST(Terminate, AccessDeniedIsSuccessOnlyWhenTheStatusCanBeRead) {
  auto child = start_probe({"wait"});
  ASSERT_TRUE(child.ok()) << child.error().description();
  HANDLE process = child.value().native().process;

  // Neither set of rights includes PROCESS_TERMINATE, so both attempts are refused; the expected
  // result depends only on whether PROCESS_QUERY_LIMITED_INFORMATION is present.
  struct Case {
    DWORD rights;
    bool success;
  };
  for (Case c :
       {Case{PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, true}, Case{SYNCHRONIZE, false}}) {
    HANDLE limited = nullptr;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), &limited,
                                  c.rights, FALSE, 0));
    os::ChildProcess record(os::NativeProcess{limited, nullptr, 0});
    auto terminated = os::terminate_child_process(record, 1);
    EXPECT_EQ(terminated.ok(), c.success) << "rights " << c.rights;
    if (!terminated.ok()) {
      EXPECT_EQ(terminated.error().code, ERROR_ACCESS_DENIED);
    }
  }
  // Neither attempt could end it.
  EXPECT_EQ(::WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The handle from spawn_process still ends the child, so the wait below sees exit code 1.
  ASSERT_TRUE(os::terminate_child_process(child.value(), 1).ok());
  EXPECT_EQ(win_test::wait_for_exit(process), 1u);
}

}  // namespace
