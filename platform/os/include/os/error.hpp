#pragma once
// An operating-system error as the services report it: where its code comes from, the code,
// and a readable text. `description()` is the text that fatal reports append.
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <variant>

namespace os {

// Which numbering a code belongs to. Each backend formats the domains it produces.
enum class ErrorDomain {
  none,        // no code: the message says it all
  errno_code,  // the C library's errno values
  win32,       // a Win32 error code
  hresult      // a COM result code
};

struct Error {
  ErrorDomain domain = ErrorDomain::none;
  std::int64_t code = 0;  // the system's own code; 0 in the domain `none`
  std::string message;    // readable description

  // The backend's text for the code (strerror on POSIX, the system's message table on Windows).
  static Error from_code(ErrorDomain domain, std::int64_t code);
  static Error from_errno(int err) { return from_code(ErrorDomain::errno_code, err); }
  // An error of the standard library (std::filesystem and friends), in its own domain.
  static Error from_error_code(const std::error_code& error);
  static Error other(std::string message) {
    return Error{ErrorDomain::none, 0, std::move(message)};
  }

  // "No such file or directory (os error 2)", or the bare message when there is no code.
  std::string description() const;
};

// A value or an error. Small on purpose: the code base needs only these few operations.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T& value() const& { return std::get<0>(v_); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace os
