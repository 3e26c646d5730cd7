/*
 * Checks parse_semantic_version against the semantic-versioning grammar in two tables. The
 * accepted texts each come with the full SemanticVersion they must yield. The refused texts each
 * come with a fragment that the error description must contain. Accepted cases compare whole
 * values, so any wrong split among major, minor, patch, pre-release and build fails. Refused cases
 * require the description to contain the quoted input as well as the reason, so the error says
 * what was parsed and why it stopped.
 */
#include "ui_shell/semver.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui_shell::parse_semantic_version;
using ui_shell::SemanticVersion;

struct ValidCase {
  std::string text;
  // The brace initialisers give major, minor, patch, pre-release, then build metadata, with "" for
  // an absent part.
  SemanticVersion expected;
};

TEST(SemanticVersion, ParsesEveryFormOfTheGrammar) {
  // In "1.2.3----RC-SNAPSHOT.12.9.1--.12+788", only the first hyphen separates the pre-release, so
  // "---RC-SNAPSHOT.12.9.1--.12" keeps the rest and "788" is the build. 18446744073709551615, the
  // largest 64-bit unsigned value, must parse; one more is refused below.
  const ValidCase cases[] = {
      {"0.1.0", {0, 1, 0, "", ""}},
      {"0.0.4", {0, 0, 4, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", ""}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", ""}},
      {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", ""}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
      // An alphanumeric identifier may start with zero; only numeric ones may not.
      {"1.0.0-0A.is.legal", {1, 0, 0, "0A.is.legal", ""}},
      {"1.0.0-alpha+001", {1, 0, 0, "alpha", "001"}},
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+21AF26D3----117B344092BD", {1, 0, 0, "", "21AF26D3----117B344092BD"}},
      {"1.0.0+0.build.1-rc.10000aaa-kk-0.1", {1, 0, 0, "", "0.build.1-rc.10000aaa-kk-0.1"}},
      {"1.2.3----RC-SNAPSHOT.12.9.1--.12+788", {1, 2, 3, "---RC-SNAPSHOT.12.9.1--.12", "788"}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    auto parsed = parse_semantic_version(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().description();
    EXPECT_EQ(parsed.value(), expected);
  }
}

struct InvalidCase {
  std::string text;
  std::string reason;  // a part of the error's description
};

TEST(SemanticVersion, RefusesTextsOutsideTheGrammarAndSaysWhy) {
  // A lone "-" or "+", a doubled or trailing dot, and a byte above 0x7f directly after "-" all
  // leave an identifier empty. After the patch number, such a byte is reported in hex. Positions
  // count bytes from 0: "1.2.3 " fails at 5.
  const InvalidCase cases[] = {
      {"", "unexpected end of input while parsing major version number"},
      {"1", "unexpected end of input after major version number"},
      {"1.2", "unexpected end of input after minor version number"},
      {"1.2.", "unexpected end of input while parsing patch version number"},
      {"v1.2.3", "unexpected character 'v' while parsing major version number at position 0"},
      {" 1.2.3", "unexpected character ' '"},
      {"1.2.3 ", "unexpected character ' ' after patch version number at position 5"},
      {"1.2.3.4", "unexpected character '.' after patch version number"},
      {"1.2-SNAPSHOT", "unexpected character '-' after minor version number"},
      {"01.1.1", "invalid leading zero in major version number"},
      {"1.01.1", "invalid leading zero in minor version number"},
      {"1.1.01", "invalid leading zero in patch version number"},
      {"1.2.3-0123", "invalid leading zero in pre-release identifier \"0123\""},
      {"1.2.3-alpha.00", "invalid leading zero in pre-release identifier \"00\""},
      {"1.0.0-", "empty identifier segment in pre-release"},
      {"1.0.0-alpha..1", "empty identifier segment in pre-release"},
      {"1.0.0-alpha.", "empty identifier segment in pre-release"},
      {"1.0.0+", "empty identifier segment in build metadata"},
      {"1.1.2+.123", "empty identifier segment in build metadata"},
      {"1.2.3-alpha_beta", "unexpected character '_' after pre-release identifier"},
      {"1.2.3+build+more", "unexpected character '+' after build metadata"},
      {"1.2.3-\xc3\xa9", "empty identifier segment in pre-release"},
      {"1.2.3\xc3\xa9", "unexpected character byte 0xc3 after patch version number"},
      {"18446744073709551616.0.0", "value of major version number exceeds 18446744073709551615"},
      {"1.99999999999999999999.0", "value of minor version number exceeds"},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    auto parsed = parse_semantic_version(text);
    // ASSERT stops the test at the first text that is wrongly accepted, before error() is read.
    ASSERT_FALSE(parsed.ok());
    const std::string description = parsed.error().description();
    EXPECT_NE(description.find("invalid semantic version \"" + text + "\": "), std::string::npos)
        << description;
    EXPECT_NE(description.find(reason), std::string::npos) << description;
  }
}

}  // namespace
