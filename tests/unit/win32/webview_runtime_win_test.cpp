// Finding the installed WebView2 runtime in the registry of this Wine prefix, with the
// entries its installer would make written here and removed afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "webview_runtime.hpp"

namespace {

using ui_shell::win32::find_webview_runtime;
using ui_shell::win32::WebviewRuntime;

constexpr wchar_t client_id[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Where a per-machine install of a 32-bit updater writes on 64-bit Windows, where a
// per-user one writes, and the machine's 64-bit view, where no install writes.
enum class Place { machine, user, machine_64_bit_view };

struct Registration {
  Place place;
  std::wstring version;                // "pv"
  std::optional<std::wstring> folder;  // "EBWebView" under ClientState, when written
};

HKEY root_of(Place place) { return place == Place::user ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// The updater's key of `place`, spelled out as the installer's documentation gives it (the
// 32-bit view of HKLM is the WOW6432Node key).
std::wstring updater_key(Place place) {
  return place == Place::machine ? L"Software\\WOW6432Node\\Microsoft\\EdgeUpdate"
                                 : L"Software\\Microsoft\\EdgeUpdate";
}

void write_text(Place place, const std::wstring& subkey, const wchar_t* name,
                const std::wstring& text) {
  const std::wstring key = updater_key(place) + L"\\" + subkey + L"\\" + client_id;
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root_of(place), key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                            nullptr, &opened, nullptr),
            ERROR_SUCCESS);
  const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  EXPECT_EQ(
      RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size),
      ERROR_SUCCESS);
  RegCloseKey(opened);
}

bool key_exists(Place place) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root_of(place), updater_key(place).c_str(), 0, KEY_READ | KEY_WOW64_64KEY,
                    &opened) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(opened);
  return true;
}

constexpr Place all_places[] = {Place::machine, Place::user, Place::machine_64_bit_view};

class WebviewRuntimeLookup : public testing::Test {
 protected:
  void SetUp() override {
    // The tests remove the updater's keys when they end: they must be the tests' own.
    for (const Place place : all_places) {
      ASSERT_FALSE(key_exists(place)) << "this prefix has updater keys of its own";
    }
    owns_keys_ = true;
  }
  void TearDown() override {
    if (!owns_keys_) return;
    remove_all();
  }

  static void remove_all() {
    for (const Place place : all_places) {
      const std::wstring key = updater_key(place);
      HKEY parent = nullptr;
      if (RegOpenKeyExW(root_of(place), nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &parent) ==
          ERROR_SUCCESS) {
        RegDeleteTreeW(parent, key.c_str());
        RegCloseKey(parent);
      }
    }
  }

 private:
  bool owns_keys_ = false;
};

TEST_F(WebviewRuntimeLookup, MachineInstallFirstThenUserInstallAndOnlyWithAVersion) {
  const struct {
    const char* name;
    std::vector<Registration> registrations;
    std::optional<WebviewRuntime> expected;
  } cases[] = {
      {"nothing registered", {}, std::nullopt},
      {"per-user install",
       {{Place::user, L"120.0.2210.91", L"C:\\Users\\me\\AppData\\Local\\WebView2\\120"}},
       WebviewRuntime{L"120.0.2210.91", L"C:\\Users\\me\\AppData\\Local\\WebView2\\120"}},
      {"per-machine install",
       {{Place::machine, L"119.0.2151.97", L"C:\\Program Files (x86)\\WebView2\\119"}},
       WebviewRuntime{L"119.0.2151.97", L"C:\\Program Files (x86)\\WebView2\\119"}},
      {"a version without a folder",
       {{Place::user, L"120.0.2210.91", std::nullopt}},
       WebviewRuntime{L"120.0.2210.91", L""}},
      {"empty version", {{Place::user, L"", L"C:\\gone"}}, std::nullopt},
      {"zero version", {{Place::machine, L"0.0.0.0", L"C:\\gone"}}, std::nullopt},
      {"machine before user",
       {{Place::user, L"121.0.0.1", L"C:\\user"}, {Place::machine, L"119.0.0.1", L"C:\\machine"}},
       WebviewRuntime{L"119.0.0.1", L"C:\\machine"}},
      {"uninstalled machine install falls back to the user's",
       {{Place::machine, L"0.0.0.0", L"C:\\machine"}, {Place::user, L"121.0.0.1", L"C:\\user"}},
       WebviewRuntime{L"121.0.0.1", L"C:\\user"}},
      {"the machine's 64-bit view is not where the runtime registers",
       {{Place::machine_64_bit_view, L"119.0.0.1", L"C:\\machine"}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& r : c.registrations) {
      write_text(r.place, L"Clients", L"pv", r.version);
      if (r.folder) write_text(r.place, L"ClientState", L"EBWebView", *r.folder);
    }
    const auto found = find_webview_runtime();
    remove_all();
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
      EXPECT_EQ(found->version, c.expected->version);
      EXPECT_EQ(found->folder, c.expected->folder);
    }
  }
}

}  // namespace
