/*
 * Checks that server_url_text writes the loopback URL for a port, and that parse_absolute_url
 * reads such text back. It also checks that parsing lowers the scheme and host, drops the scheme's
 * default port and refuses malformed input.
 */
#include "ui_shell/url.hpp"

#include <gtest/gtest.h>

#include "launcher/main_window.hpp"

namespace {

TEST(ServerUrl, IsTheLoopbackAddressWithThePortInDecimal) {
  struct Case {
    std::uint16_t port;
    const char* text;
  };
  for (const Case& c :
       {Case{1, "http://127.0.0.1:1/"}, Case{80, "http://127.0.0.1:80/"},
        Case{4321, "http://127.0.0.1:4321/"}, Case{65535, "http://127.0.0.1:65535/"}}) {
    EXPECT_EQ(melvora_desktop::server_url_text(c.port), c.text);
    auto parsed = ui_shell::parse_absolute_url(c.text);
    ASSERT_TRUE(parsed.ok()) << c.text;
    EXPECT_EQ(parsed.value().host, "127.0.0.1");
    EXPECT_EQ(parsed.value().path, "/");
  }
  // The default port of the scheme is dropped when the URL is written out.
  EXPECT_EQ(ui_shell::parse_absolute_url("http://127.0.0.1:80/").value().text(),
            "http://127.0.0.1/");
  EXPECT_EQ(ui_shell::parse_absolute_url("http://127.0.0.1:4321/").value().text(),
            "http://127.0.0.1:4321/");
}

TEST(ParseAbsoluteUrl, RefusesWhatIsNotAnAbsoluteUrl) {
  // The refused inputs include a missing scheme, a port above 65535, a non-digit port, user info,
  // a scheme starting with a digit and a space in the path.
  for (const char* text :
       {"", "127.0.0.1:80", "/index.html", "http:/x", "http://", "http://h:99999/", "http://h:8a/",
        "http://user@evil/", "1http://h/", "http://h/a b"}) {
    EXPECT_FALSE(ui_shell::parse_absolute_url(text).ok()) << text;
  }
  // The scheme and host are lowered, while the path, query and fragment keep their case.
  auto url = ui_shell::parse_absolute_url("HTTP://Example.ORG:8080/a/b?q=1#f").value();
  EXPECT_EQ(url.text(), "http://example.org:8080/a/b?q=1#f");
}

}  // namespace
