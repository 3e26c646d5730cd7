#pragma once
// The query behind `temp_directory`: GetTempPath2W where kernel32 exports it (it gives
// processes running as SYSTEM a folder of their own), else GetTempPathW.
#include <filesystem>

#include "os/error.hpp"

namespace os::win32 {

using TempPathQuery = unsigned long(__stdcall*)(unsigned long, wchar_t*);

TempPathQuery temp_path_query();
Result<std::filesystem::path> query_temp_directory(TempPathQuery query);

}  // namespace os::win32
