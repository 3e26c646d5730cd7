// Fatal paths of start-up that only a POSIX process limit can provoke.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <thread>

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

// The stack size the calling thread was given, as the thread library reports it.
std::size_t own_stack_size() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  std::size_t size = 0;
  pthread_attr_getstacksize(&attr, &size);
  pthread_attr_destroy(&attr);
  return size;
}

// Lowers the soft stack limit while it lives; processes started meanwhile inherit it.
class LowerStackLimit {
 public:
  explicit LowerStackLimit(rlim_t bytes) {
    getrlimit(RLIMIT_STACK, &saved_);
    const rlimit lower{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_STACK, &lower);
  }
  ~LowerStackLimit() { setrlimit(RLIMIT_STACK, &saved_); }
  LowerStackLimit(const LowerStackLimit&) = delete;
  LowerStackLimit& operator=(const LowerStackLimit&) = delete;

 private:
  rlimit saved_{};
};

TEST(StartupDeathTest, ContextThreadHasItsOwnStackSizeWhateverTheStackLimit) {
  // A thread started without a size gets the stack limit that its process started with,
  // which is commonly 8 MiB as well. The child here is a fresh process started under a
  // 1 MiB limit: a plain thread gets less than 8 MiB there, the context thread must not.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const LowerStackLimit limit(1024 * 1024);
  EXPECT_EXIT(
      run_as_main([] {
        std::size_t plain = 0;
        std::thread([&plain] { plain = own_stack_size(); }).join();
        std::size_t context = 0;
        build_on_context_thread([&context] {
          context = own_stack_size();
          return AppContext{};
        });
        std::fprintf(stderr, "plain thread %zu bytes, context thread %zu bytes\n", plain, context);
        const bool measured = plain < context_thread_stack_size;
        os::exit_with_code(measured && context >= context_thread_stack_size ? 0 : 1);
      }),
      ::testing::ExitedWithCode(0), "^plain thread [0-9]+ bytes, context thread [0-9]+ bytes\n$");
}

}  // namespace
}  // namespace melvora_desktop
