#include "os/fatal.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

void fatal(std::string_view message, std::source_location where) {
  std::string report = "thread '" + thread_name + "' failed at " + where.file_name() + ":" +
                       std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" +
                       std::string(message);
  print_to_stderr(report);
  throw FatalFailure{};
}

void fatal(std::string_view message, const Error& error, std::source_location where) {
  fatal(std::string(message) + ": " + error.debug(), where);
}

void exit_with_code(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace os
