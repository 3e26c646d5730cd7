#include "launcher/readiness_wait.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melvora_desktop {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A clock that moves only when the wait sleeps or an attempt takes time, and a connector
// that succeeds from a chosen attempt on. Records what happened, in order.
class FakeServices final : public WaitServices {
 public:
  int succeed_on_attempt = -1;  // 1-based; -1: never
  std::chrono::nanoseconds attempt_cost{0};
  Clock::time_point clock{Clock::duration{1'000'000'000}};
  std::vector<std::string> log;
  int attempts = 0;

  Clock::time_point now() override { return clock; }
  void sleep(std::chrono::nanoseconds d) override {
    log.push_back("sleep " +
                  std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
    clock += d;
  }
  bool try_connect(std::uint16_t port) override {
    EXPECT_EQ(port, 4321);
    ++attempts;
    log.push_back("attempt");
    clock += attempt_cost;
    return attempts == succeed_on_attempt;
  }
  Clock::duration elapsed() const {
    return clock - Clock::time_point{Clock::duration{1'000'000'000}};
  }
};

TEST(ReadinessWait, ServerAlreadyListeningMeansNoPauseAtAll) {
  FakeServices fake;
  fake.succeed_on_attempt = 1;
  wait_for_server(4321, fake);
  EXPECT_EQ(fake.log, (std::vector<std::string>{"attempt"}));
}

TEST(ReadinessWait, PausesOnlyAfterFailedAttempts) {
  FakeServices fake;
  fake.succeed_on_attempt = 3;
  wait_for_server(4321, fake);
  EXPECT_EQ(fake.log,
            (std::vector<std::string>{"attempt", "sleep 150", "attempt", "sleep 150", "attempt"}));
}

TEST(ReadinessWait, NeverListeningEndsAtTheDeadlineTestedBeforeEachAttempt) {
  FakeServices fake;
  wait_for_server(4321, fake);
  // Attempts at 0, 150, ..., 59,850 ms: 400 of them, each followed by a pause; the
  // attempt that would start at 60 s is not made.
  EXPECT_EQ(fake.attempts, 400);
  EXPECT_EQ(fake.elapsed(), 60s);
  EXPECT_EQ(fake.log.back(), "sleep 150");
}

TEST(ReadinessWait, AttemptBegunJustBeforeTheDeadlineRunsToItsEndPlusOnePause) {
  FakeServices fake;
  fake.attempt_cost = 7s;  // each slow attempt pushes the clock on
  wait_for_server(4321, fake);
  // Attempts begin at 0, 7.15, ..., 57.2 s (9 of them); the last ends at 64.2 s and is
  // followed by one more pause before the deadline is seen.
  EXPECT_EQ(fake.attempts, 9);
  EXPECT_EQ(fake.elapsed(), 9 * 7s + 9 * 150ms);
}

}  // namespace
}  // namespace melvora_desktop
