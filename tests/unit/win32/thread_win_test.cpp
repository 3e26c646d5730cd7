// Threads with a stack reserve, measured from inside the thread.
#include <gtest/gtest.h>
#include <windows.h>

#include "os/fatal.hpp"
#include "os/thread.hpp"

namespace {

// The system gives the lowest and highest addresses of the calling thread's stack; their
// difference is the reserve the thread was created with.
std::size_t current_stack_reserve() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

TEST(Thread, RunsTheBodyOnAStackOfTheReservedSize) {
  // The reserves are 8 MiB (8 << 20 = 8388608 bytes) and 2 MiB, each checked against what the body
  // measures.
  for (std::size_t reserve : {std::size_t{8} << 20, std::size_t{2} << 20}) {
    auto thread = os::spawn_thread_with_options("stack probe", reserve, [] {
      return std::make_pair(current_stack_reserve(), os::current_thread_name());
    });
    ASSERT_TRUE(thread.ok()) << thread.error().description();
    auto seen = std::move(thread).value().join();
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->first, reserve);
    EXPECT_EQ(seen->second, "stack probe");
  }
}

// Debuggers and crash reports show the name the thread was started with.
TEST(Thread, CarriesItsNameForTheSystem) {
  using GetDescription = HRESULT(WINAPI*)(HANDLE, wchar_t**);
  // GetThreadDescription is looked up at run time, so the test binary still loads on a system
  // without it, and the test is then skipped.
  auto get_description = reinterpret_cast<GetDescription>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
  if (get_description == nullptr) GTEST_SKIP() << "the system keeps no thread names";
  auto thread = os::spawn_thread_with_options("context \u00f1", 1 << 20, [get_description] {
    wchar_t* description = nullptr;
    std::wstring name;
    // The system allocates the description, which must be released with LocalFree; on failure the
    // pointer stays null.
    if (SUCCEEDED(get_description(::GetCurrentThread(), &description))) name = description;
    ::LocalFree(description);
    return name;
  });
  ASSERT_TRUE(thread.ok());
  // The name was given as UTF-8 and must read back as the same wide text.
  EXPECT_EQ(std::move(thread).value().join(), std::optional<std::wstring>(L"context \u00f1"));
}

TEST(Thread, AFatalFailureInTheBodyGivesAnEmptyJoin) {
  // The body never returns normally, and join then yields an empty optional rather than a value.
  auto thread =
      os::spawn_thread_with_options("failing", 1 << 20, []() -> int { os::fatal("body gave up"); });
  ASSERT_TRUE(thread.ok());
  EXPECT_FALSE(std::move(thread).value().join().has_value());
}

}  // namespace
