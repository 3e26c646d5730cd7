#pragma once
// Runs a death test's body as `main` runs the program: a fatal failure that leaves it ends
// the process with the fatal status, anything else with 0.
#include "os/fatal.hpp"

template <class F>
[[noreturn]] void run_as_main(F body) {
  os::set_current_thread_name("main");
  try {
    body();
  } catch (const os::FatalFailure&) {
    os::exit_with_code(os::fatal_failure_exit_code);
  }
  os::exit_with_code(0);
}
