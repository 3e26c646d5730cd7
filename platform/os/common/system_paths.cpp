#include "os/system_paths.hpp"

#include "os/native.hpp"

namespace os {

std::string executable_file_name(std::string_view stem) {
  std::string name(stem);
  name += native_executable_suffix;
  return name;
}

}  // namespace os
