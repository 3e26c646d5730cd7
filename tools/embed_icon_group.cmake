# Writes a C++ source that compiles an icon group (an .ico file) into the executable and
# hands it to the window shell's icon loader through ui_shell::embedded_icon_group().
# Run as: cmake -DINPUT=<icon.ico> -DOUTPUT=<source.cpp> -P embed_icon_group.cmake
if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "embed_icon_group.cmake needs -DINPUT=<file.ico> and -DOUTPUT=<file.cpp>")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
if(hex_length EQUAL 0)
  message(FATAL_ERROR "embed_icon_group.cmake: ${INPUT} is empty")
endif()
# Sixteen bytes a line, each as 0xNN.
string(REGEX REPLACE "(................................)" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

file(WRITE "${OUTPUT}.tmp" "// Generated at build time from the application's icon group; not to be edited.
#include <cstdint>
#include <span>

#include \"ui_shell/icon.hpp\"

namespace {
constexpr std::uint8_t icon_group[] = {
${bytes}
};
}  // namespace

std::span<const std::uint8_t> ui_shell::embedded_icon_group() { return icon_group; }
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
