// Fatal paths of start-up that cannot be provoked from outside the process.
#include <gtest/gtest.h>

#include <string>

#include "launcher/server_process.hpp"
#include "launcher/startup.hpp"
#include "os/fatal.hpp"
#include "run_as_main.hpp"
#include "ui_shell/state_store.hpp"

namespace melvora_desktop {
namespace {

// The context builder calls os::fatal on the context thread. The expected output is that thread's
// own report, naming this test file as the place of failure, then a second line from the main
// thread saying the context failed, and exit code 101.
TEST(StartupDeathTest, FailingContextBuildGivesTheThreadsReportThenMainsLine) {
  EXPECT_EXIT(run_as_main([] {
                build_on_context_thread([]() -> AppContext { os::fatal("version parse failed"); });
              }),
              ::testing::ExitedWithCode(101),
              "^thread 'creates the generated application context' failed at "
              "tests/unit/startup_death_test.cpp:[0-9]+:[0-9]+:\nversion parse failed\n"
              "the generated application context failed during its creation\n$");
}

// The store holds one state per type, so the second manage of ServerProcess fails, and its message
// names the type together with its namespace.
TEST(StartupDeathTest, ASecondServerStateIsRefusedWithTheTypesFullName) {
  ui_shell::StateStore store;
  ASSERT_TRUE(store.manage(ServerProcess{}).ok());
  auto second = store.manage(ServerProcess{});
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message,
            "state for type 'melvora_desktop::ServerProcess' is already being managed");
}

// The value built by the lambda on the context thread comes back to the caller intact, checked
// through one field.
TEST(StartupDeathTest, ContextBuiltOnTheContextThreadIsHandedBack) {
  AppContext context = build_on_context_thread([] {
    AppContext c;
    c.configuration.identifier = "built on the thread";
    return c;
  });
  EXPECT_EQ(context.configuration.identifier, "built on the thread");
}

}  // namespace
}  // namespace melvora_desktop
