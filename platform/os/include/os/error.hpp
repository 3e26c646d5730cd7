#pragma once
// An operating-system error as the services report it: a numeric code (errno here)
// and a readable text. `debug()` is the description that fatal reports append.
#include <string>
#include <utility>
#include <variant>

namespace os {

struct Error {
  int code = 0;         // the system's own error code; 0 when the error has none
  std::string message;  // readable description

  static Error from_errno(int err);
  static Error other(std::string message) { return Error{0, std::move(message)}; }

  // "No such file or directory (os error 2)", or the bare message when there is no code.
  std::string debug() const;
};

// A value or an error. Small on purpose: the code base needs only these few operations.
template <class T>
class Result {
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
