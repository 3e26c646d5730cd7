// Loopback sockets through Windows Sockets: the free port, probing it, and that no child
// inherits a socket of ours.
#include <gtest/gtest.h>
#include <winsock2.h>

#include "os/net.hpp"

namespace {

// A socket counts as inheritable only when the handle query succeeds and reports the inherit flag,
// so a value the system does not know as a handle reads as not inheritable.
bool inheritable(os::NativeSocket socket) {
  DWORD flags = 0;
  return ::GetHandleInformation(reinterpret_cast<HANDLE>(socket), &flags) &&
         (flags & HANDLE_FLAG_INHERIT) != 0;
}

// Binding to port 0 lets the system pick a free port, which is read back afterwards; the inner
// block closes the probe and the listener at its end, before the refused connection is tried.
TEST(LoopbackSockets, AProbeConnectsWhileTheListenerLivesAndIsRefusedOnceItIsClosed) {
  std::uint16_t port = 0;
  {
    auto listener = os::bind_tcp_listener("127.0.0.1:0");
    ASSERT_TRUE(listener.ok()) << listener.error().description();
    EXPECT_FALSE(inheritable(listener.value().native()));
    auto local = os::socket_local_port(listener.value());
    ASSERT_TRUE(local.ok()) << local.error().description();
    port = local.value();
    ASSERT_NE(port, 0);

    auto probe = os::connect_tcp_stream("127.0.0.1", port);
    ASSERT_TRUE(probe.ok()) << probe.error().description();
    EXPECT_FALSE(inheritable(probe.value().native()));
  }
  // Nothing holds the port once the listener is gone.
  auto refused = os::connect_tcp_stream("127.0.0.1", port);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().domain, os::ErrorDomain::win32);
  EXPECT_EQ(refused.error().code, WSAECONNREFUSED);
  // WSAECONNREFUSED is 10061, so the description must end with that number.
  EXPECT_TRUE(refused.error().description().ends_with(" (os error 10061)"));
}

TEST(LoopbackSockets, AnAddressThatIsNotLiteralIPv4IsRefusedBeforeAnySocketExists) {
  // A host name, an IPv6 literal, a three-part address and an empty string must all fail with the
  // syntax message.
  for (const char* address : {"localhost", "::1", "127.0.0", ""}) {
    auto refused = os::connect_tcp_stream(address, 80);
    ASSERT_FALSE(refused.ok()) << address;
    EXPECT_EQ(refused.error().message, "invalid IPv4 address syntax") << address;
  }
}

}  // namespace
