#include "last_error.hpp"

#include <winsock2.h>  // brings <windows.h> after itself, as it must come first

namespace os::win32 {

Error last_error() { return win32_error(::GetLastError()); }

Error last_socket_error() { return win32_error(static_cast<unsigned long>(::WSAGetLastError())); }

}  // namespace os::win32
