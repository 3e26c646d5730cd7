#pragma once
// Paths beside the running test program, where the build puts the files the tests read and
// the helper programs they run.
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win_test {

inline std::wstring own_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

inline std::wstring beside_test_program(const std::wstring& name) {
  std::wstring path = own_path();
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

inline std::vector<std::uint8_t> read_file(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace win_test
