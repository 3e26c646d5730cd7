#pragma once
// The Windows backend's native types. Shared headers only name these; every backend has
// its own native.hpp with the same names, and the build puts exactly one on the include
// path. Spelled without <windows.h>, so that its macros stay out of the portable code:
// a HANDLE is a pointer and a SOCKET an unsigned pointer-sized integer.
#include <cstdint>
#include <string_view>

namespace os {

// An open file: a kernel object handle. The system's calls report failure with either
// null or INVALID_HANDLE_VALUE; the backend turns both into null, the empty value.
using NativeFile = void*;
inline constexpr NativeFile invalid_native_file = nullptr;

using NativeSocket = std::uintptr_t;
inline constexpr NativeSocket invalid_native_socket = ~NativeSocket{0};  // INVALID_SOCKET

// The handle of a thread; joining waits on it and closes it.
using NativeThread = void*;

// A started process: its process and primary thread handles, and its id. An empty record
// (the default) owns nothing.
struct NativeProcess {
  void* process = nullptr;
  void* thread = nullptr;
  unsigned long id = 0;
};

// What follows the stem of an executable's file name ("node.exe").
inline constexpr std::string_view native_executable_suffix = ".exe";

}  // namespace os
