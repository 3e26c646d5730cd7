// Letter case in protocol text is ASCII's alone, also under a locale whose "i" and "I" are
// not each other's case (Turkish: i/İ and ı/I).
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "os/env_changes.hpp"
#include "ui_shell/asset_scheme.hpp"
#include "ui_shell/command_channel.hpp"
#include "ui_shell/url.hpp"

namespace {

class TurkishLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr)
        << "the locale tr_TR.UTF-8 is missing: run scripts/install-deps";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(TurkishLocale, EnvironmentNamesMatchInEveryAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"data_dir", "DATA_DIR", true},     {"node_bin", "NODE_BIN", true},
      {"Python_Bin", "PYTHON_BIN", true}, {"pythonpath", "PYTHONPATH", true},
      {"PORT", "PORTS", false},           {"DATA_DIR", "DATA-DIR", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(os::env_names_equal(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST_F(TurkishLocale, UrlSchemesHostsAndPathsFoldToAsciiLowerCase) {
  const auto url = ui_shell::parse_absolute_url("HTTPS://WIKI.LOCALHOST:8443/Index");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url.value().scheme, "https");
  EXPECT_EQ(url.value().host, "wiki.localhost");
  EXPECT_EQ(url.value().path, "/Index");

  EXPECT_EQ(ui_shell::command_origin_of_page("UI-SHELL://localhost/").kind,
            ui_shell::CommandOrigin::Kind::Local);
  EXPECT_EQ(ui_shell::asset_mime_type("/LOGO.GIF"), "image/gif");
  EXPECT_EQ(ui_shell::asset_mime_type("/MAIN.MJS"), "text/javascript");
}

}  // namespace
