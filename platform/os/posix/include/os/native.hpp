#pragma once
// The POSIX backend's native types. Shared headers only name these; every backend has its
// own native.hpp with the same names, and the build puts exactly one on the include path.
#include <sys/types.h>

#include <string_view>

namespace os {

// An open file: a descriptor.
using NativeFile = int;
inline constexpr NativeFile invalid_native_file = -1;

// A socket is a descriptor here too, but it is owned by `Socket`, not `FileHandle`.
using NativeSocket = int;
inline constexpr NativeSocket invalid_native_socket = -1;

using NativeThread = pthread_t;

// A started process: its pid, and a pidfd where the kernel offers one. While we hold the
// process unreaped its pid cannot be reused, so both name the same process. An empty
// record (the default) owns nothing.
struct NativeProcess {
  pid_t pid = -1;
  NativeFile pidfd = invalid_native_file;
};

// What follows the stem of an executable's file name ("node" here).
inline constexpr std::string_view native_executable_suffix = "";

}  // namespace os
