#pragma once
// The calling thread's last error of the system's services, as an `Error`.
#include "os/error.hpp"

namespace os::win32 {

Error last_error();         // GetLastError()
Error last_socket_error();  // WSAGetLastError()
inline Error win32_error(unsigned long code) {
  return Error::from_code(ErrorDomain::win32, static_cast<std::int64_t>(code));
}

}  // namespace os::win32
