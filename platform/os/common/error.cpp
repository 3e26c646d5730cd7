#include "os/error.hpp"

namespace os {

std::string Error::description() const {
  if (domain == ErrorDomain::none) return message;
  return message + " (os error " + std::to_string(code) + ")";
}

}  // namespace os
