#include "os/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "standard_error.hpp"

namespace os {
namespace {
thread_local std::string thread_name = "<unnamed>";
}  // namespace

void set_current_thread_name(std::string name) { thread_name = std::move(name); }
const std::string& current_thread_name() { return thread_name; }

void print_to_stderr(std::string_view line) {
  std::string text(line);
  text += '\n';
  // One write, so that reports of two threads never interleave within a line.
  detail::write_to_standard_error(text);
}

void fatal(std::string_view message, std::source_location where) {
  std::string report = "thread '" + thread_name + "' failed at " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" +
                       std::string(message);
  print_to_stderr(report);
  throw FatalFailure{};
}

void fatal(std::string_view message, const Error& error, std::source_location where) {
  fatal(std::string(message) + ": " + error.description(), where);
}

void exit_with_code(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace os
