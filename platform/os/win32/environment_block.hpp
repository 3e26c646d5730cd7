#pragma once
// The environment a child receives: the inherited entries with the command's changes,
// as the Unicode block that process creation takes.
#include <string>
#include <string_view>
#include <vector>

#include "os/env_changes.hpp"

namespace os::win32 {

// The "NAME=value" entries of a block that ends with an empty entry.
std::vector<std::wstring> split_environment_block(const wchar_t* block);

// The entry's name. Entries such as "=C:=C:\dir" (a drive's current folder) have a
// name that starts with '='.
std::wstring_view environment_entry_name(std::wstring_view entry);

// Inherited entries whose name equals a changed name without regard to ASCII letter case
// are dropped, the set variables added, and the whole sorted by name without regard to
// case, as the system keeps its own blocks. Each entry ends with a null character and
// the block with one more.
std::wstring build_environment_block(const std::vector<std::wstring>& inherited,
                                     const EnvChanges& changes);

// The calling process's own entries.
std::vector<std::wstring> current_environment();

}  // namespace os::win32
