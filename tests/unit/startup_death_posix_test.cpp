// Fatal paths of start-up that only a POSIX process limit can provoke.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <fstream>

#include "launcher/startup.hpp"
#include "run_as_main.hpp"

namespace melvora_desktop {
namespace {

std::size_t mapped_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * 4096;
}

TEST(StartupDeathTest, ContextThreadWithoutRoomForItsStack) {
  // A fresh process: a forked one could reuse a stack cached from an earlier thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_as_main([] {
                // Leave too little address space for an 8 MiB stack.
                rlimit limit{mapped_bytes() + 4 * 1024 * 1024, RLIM_INFINITY};
                setrlimit(RLIMIT_AS, &limit);
                build_on_context_thread([] { return AppContext{}; });
              }),
              ::testing::ExitedWithCode(101),
              "^thread 'main' failed at src/launcher/startup.cpp:[0-9]+:[0-9]+:\n"
              "unable to create thread with 8MiB stack: .*\\(os error [0-9]+\\)\n$");
}

}  // namespace
}  // namespace melvora_desktop
