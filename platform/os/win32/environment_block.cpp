#include "environment_block.hpp"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "wide_text.hpp"

namespace os::win32 {
namespace {

wchar_t ascii_upper(wchar_t c) { return (c >= L'a' && c <= L'z') ? c - (L'a' - L'A') : c; }

bool names_equal(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(a, b,
                            [](wchar_t x, wchar_t y) { return ascii_upper(x) == ascii_upper(y); });
}

bool name_sorts_before(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
}

}  // namespace

std::vector<std::wstring> split_environment_block(const wchar_t* block) {
  std::vector<std::wstring> entries;
  for (const wchar_t* p = block; p != nullptr && *p != L'\0';) {
    std::wstring entry(p);
    p += entry.size() + 1;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::wstring_view environment_entry_name(std::wstring_view entry) {
  auto equals = entry.find(L'=', 1);
  return entry.substr(0, equals);
}

std::wstring build_environment_block(const std::vector<std::wstring>& inherited,
                                     const EnvChanges& changes) {
  std::vector<std::wstring> changed_names;
  for (const auto& change : changes.changes()) changed_names.push_back(to_wide(change.name));

  std::vector<std::wstring> entries;
  for (const std::wstring& entry : inherited) {
    auto name = environment_entry_name(entry);
    bool changed = std::ranges::any_of(
        changed_names, [&](const std::wstring& changed) { return names_equal(changed, name); });
    if (!changed) entries.push_back(entry);
  }
  for (const auto& change : changes.changes()) {
    if (change.value) entries.push_back(to_wide(change.name + "=" + *change.value));
  }
  std::ranges::stable_sort(entries, [](const std::wstring& a, const std::wstring& b) {
    return name_sorts_before(environment_entry_name(a), environment_entry_name(b));
  });

  std::wstring block;
  for (const std::wstring& entry : entries) {
    block.append(entry);
    block.push_back(L'\0');
  }
  // An empty block still needs its terminating empty entry after an empty first one.
  if (entries.empty()) block.push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

std::vector<std::wstring> current_environment() {
  auto free_block = [](wchar_t* block) { ::FreeEnvironmentStringsW(block); };
  std::unique_ptr<wchar_t, decltype(free_block)> block(::GetEnvironmentStringsW(), free_block);
  return split_environment_block(block.get());
}

}  // namespace os::win32
