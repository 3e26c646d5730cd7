#pragma once
// The one failure mechanism of the program. A fatal failure writes the failing
// thread's report (thread name, source place, message) to standard error at once and
// then unwinds that thread by throwing `FatalFailure`, so every RAII owner on the way
// releases what it holds. Whoever catches it at a thread's root ends the process with
// `fatal_failure_exit_code`; the report is never written a second time.
#include <source_location>
#include <string>
#include <string_view>

#include "os/error.hpp"

namespace os {

inline constexpr int fatal_failure_exit_code = 101;

// Thrown only by `fatal`; carries nothing because the report has already been written.
struct FatalFailure {};

[[noreturn]] void fatal(std::string_view message,
                        std::source_location where = std::source_location::current());
// "<message>: <error.description()>"
[[noreturn]] void fatal(std::string_view message, const Error& error,
                        std::source_location where = std::source_location::current());

// Unwraps a result that is required to hold a value.
template <class T>
T expect(Result<T> result, std::string_view message,
         std::source_location where = std::source_location::current()) {
  if (!result.ok()) fatal(message, result.error(), where);
  return std::move(result).value();
}

// Name used in the reports of the calling thread ("main" for the main thread).
void set_current_thread_name(std::string name);
const std::string& current_thread_name();

// Writes the text and a line break to standard error, unbuffered.
void print_to_stderr(std::string_view line);

// Ends the process at once with the status: nothing is released, no exit handler runs.
[[noreturn]] void exit_with_code(int status);

// The text reported when a value that must be present holds an error.
inline constexpr std::string_view required_result_failed = "required result holds an error";

}  // namespace os
