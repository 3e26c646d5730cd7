// The environment block a child is started with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment_block.hpp"

namespace {

// The block must end in two NULs. EXPECT is used, so a bad ending is reported while the entries
// are still split out for comparison.
std::vector<std::wstring> entries_of(const std::wstring& block) {
  EXPECT_GE(block.size(), 2u);
  EXPECT_EQ(block.substr(block.size() - 2), std::wstring(2, L'\0'));
  return os::win32::split_environment_block(block.c_str());
}

// Names match ignoring ASCII case: port and PORT both give way to PORT=4242, pythonpath and
// PythonHome are removed, and data_dir becomes DATA_DIR. PYTHONPATHS and MY_PYTHONPATH only
// resemble a removed name, so they stay. The result is sorted by name with ASCII case ignored, so
// =C: comes first and Path comes before PORT.
TEST(EnvironmentBlock, ChangesReplaceAndRemoveCaseVariantsKeepLookAlikesAndSortByName) {
  const std::vector<std::wstring> inherited = {
      L"zeta=1",       L"Path=C:\\bin",      L"=C:=C:\\work",      L"port=1",
      L"PORT=2",       L"PythonHome=C:\\py", L"PYTHONPATHS=keep",  L"MY_PYTHONPATH=keep",
      L"data_dir=old", L"\u00C4RGER=upper",  L"pythonpath=C:\\lib"};
  os::EnvChanges changes;
  changes.set("DATA_DIR", "D:\\data");
  changes.remove("PYTHONHOME");
  changes.remove("PYTHONPATH");
  changes.set("PORT", "4242");
  // Only ASCII letters fold: a name that differs in a non-ASCII letter is another name.
  changes.set("\xC3\xA4rger", "lower");

  const std::vector<std::wstring> expected = {
      L"=C:=C:\\work", L"DATA_DIR=D:\\data", L"MY_PYTHONPATH=keep",
      L"Path=C:\\bin", L"PORT=4242",         L"PYTHONPATHS=keep",
      L"zeta=1",       L"\u00C4RGER=upper",  L"\u00E4rger=lower"};
  EXPECT_EQ(entries_of(os::win32::build_environment_block(inherited, changes)), expected);
}

TEST(EnvironmentBlock, AnEmptyEnvironmentIsTwoNullCharacters) {
  // Removing the only variable still leaves the two-NUL terminator, not empty text.
  os::EnvChanges changes;
  changes.remove("PATH");
  EXPECT_EQ(os::win32::build_environment_block({L"path=x"}, changes), std::wstring(2, L'\0'));
}

TEST(EnvironmentBlock, EntryNamesSkipTheLeadingEqualsOfDriveFolders) {
  // A name starting with = runs up to the second =. An entry without any = is all name.
  EXPECT_EQ(os::win32::environment_entry_name(L"=C:=C:\\work"), L"=C:");
  EXPECT_EQ(os::win32::environment_entry_name(L"A=b=c"), L"A");
  EXPECT_EQ(os::win32::environment_entry_name(L"NOVALUE"), L"NOVALUE");
}

}  // namespace
