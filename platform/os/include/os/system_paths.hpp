#pragma once
// Where things are on this system: the running executable, executable file names and the
// per-user base folders that application data goes under.
#include <filesystem>
#include <string>
#include <string_view>

#include "os/error.hpp"

namespace os {

// The absolute path of the running executable, with symbolic links resolved.
Result<std::filesystem::path> executable_path();

// The file name of an executable called `stem` on this system ("node", or "node.exe").
std::string executable_file_name(std::string_view stem);

// The user's base folder for application data that follows the user between machines.
Result<std::filesystem::path> roaming_data_base_directory();

// The user's base folder for application data that stays on this machine.
Result<std::filesystem::path> local_data_base_directory();

}  // namespace os
