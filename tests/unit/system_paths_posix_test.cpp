// The per-user base folders on POSIX: an XDG variable is used only when it holds an absolute
// path; otherwise the folder lies under $HOME, or under the passwd entry's home when $HOME
// is not absolute either.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "os/system_paths.hpp"

namespace {

namespace fs = std::filesystem;

// Sets variables for one test and puts the old values back afterwards.
class Environment {
 public:
  // The previous value is recorded before the change so the destructor can restore it. A null
  // value unsets the variable instead of setting it to empty text.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~Environment() {
    // The saved list is walked backwards, so a name set twice ends at the value it had before the
    // first set.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Home folder from the user database for the current user id, or an empty path when there is no
// entry. The fallback cases build their expected folders from it.
fs::path passwd_home() {
  const passwd* pw = ::getpwuid(::getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? fs::path(pw->pw_dir) : fs::path();
}

TEST(BaseFolders, FollowTheXdgVariablesAndTheirFallbacks) {
  struct Case {
    const char* name;
    const char* home;
    const char* data_home;
    const char* state_home;
    fs::path roaming;
    fs::path local;
  };
  const fs::path pw = passwd_home();
  // The last two cases expect folders under this one, so without it they would check nothing
  // meaningful.
  ASSERT_FALSE(pw.empty()) << "the test needs a passwd entry with a home folder";
  // Each case gives HOME, XDG_DATA_HOME and XDG_STATE_HOME, with null meaning unset, and the
  // expected roaming folder (from the data variable) and local folder (from the state variable).
  // For example, an empty XDG_DATA_HOME with HOME /home/h gives /home/h/.local/share.
  const Case cases[] = {
      {"absolute variables", "/home/h", "/x/data", "/x/state", "/x/data", "/x/state"},
      {"unset variables", "/home/h", nullptr, nullptr, "/home/h/.local/share",
       "/home/h/.local/state"},
      {"empty variables", "/home/h", "", "", "/home/h/.local/share", "/home/h/.local/state"},
      {"relative variables are ignored", "/home/h", "rel/data", "rel/state", "/home/h/.local/share",
       "/home/h/.local/state"},
      {"relative home: the passwd entry", "not/absolute", nullptr, nullptr, pw / ".local/share",
       pw / ".local/state"},
      {"no home: the passwd entry", nullptr, nullptr, nullptr, pw / ".local/share",
       pw / ".local/state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh Environment in each pass restores the variables when the pass ends, so one case's
    // settings never reach the next.
    Environment env;
    env.set("HOME", c.home);
    env.set("XDG_DATA_HOME", c.data_home);
    env.set("XDG_STATE_HOME", c.state_home);
    auto roaming = os::roaming_data_base_directory();
    auto local = os::local_data_base_directory();
    ASSERT_TRUE(roaming.ok()) << roaming.error().description();
    ASSERT_TRUE(local.ok()) << local.error().description();
    EXPECT_EQ(roaming.value(), c.roaming);
    EXPECT_EQ(local.value(), c.local);
  }
}

}  // namespace
