// Memory exhaustion: the size of the failed request is reported and the process aborts,
// without unwinding and without the fatal-failure status.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>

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

// A size so close to the top of the address range that rounding it up to the alignment
// would wrap round to a few bytes.
constexpr std::size_t near_top = SIZE_MAX - 30;

struct AlignedForm {
  const char* name;
  void* (*allocate)(std::size_t, std::align_val_t);
};

void PrintTo(const AlignedForm& form, std::ostream* out) { *out << form.name; }

class AlignedAllocationFailureDeathTest : public ::testing::TestWithParam<AlignedForm> {};

TEST_P(AlignedAllocationFailureDeathTest, ASizeThatWrapsWhenRoundedIsReportedAndAborts) {
  EXPECT_EXIT(
      {
        try {
          void* p = GetParam().allocate(near_top, std::align_val_t{64});
          std::_Exit(p == nullptr ? 102 : 103);  // must not be reached
        } catch (...) {
          std::_Exit(101);
        }
      },
      ::testing::KilledBySignal(SIGABRT),
      "^memory allocation of " + std::to_string(near_top) + " bytes failed\n$");
}

INSTANTIATE_TEST_SUITE_P(EveryAlignedForm, AlignedAllocationFailureDeathTest,
                         ::testing::Values(AlignedForm{"single",
                                                       [](std::size_t n, std::align_val_t a) {
                                                         return ::operator new(n, a);
                                                       }},
                                           AlignedForm{"array",
                                                       [](std::size_t n, std::align_val_t a) {
                                                         return ::operator new[](n, a);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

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
