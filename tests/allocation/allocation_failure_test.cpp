// Memory exhaustion: the size of the failed request is reported and the process aborts,
// without unwinding and without the fatal-failure status.
#include <gtest/gtest.h>

#include <csignal>
#include <new>

namespace {

TEST(AllocationFailureDeathTest, ReportsTheRequestedSizeAndAborts) {
  EXPECT_EXIT(
      {
        try {
          void* p = ::operator new (std::size_t{1} << 60);
          ::operator delete(p);
        } catch (...) {
          std::_Exit(101);  // must not be reached: nothing unwinds
        }
      },
      ::testing::KilledBySignal(SIGABRT),
      "^memory allocation of 1152921504606846976 bytes failed\n$");
}

TEST(AllocationFailure, OrdinaryAllocationsStillWork) {
  auto* values = new int[1000]();
  values[999] = 7;
  EXPECT_EQ(values[999], 7);
  delete[] values;
  auto* aligned = new (std::align_val_t{64}) double;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
  ::operator delete (aligned, std::align_val_t{64});
}

}  // namespace
