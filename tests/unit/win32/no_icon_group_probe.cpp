// A program that carries no application icon group. It runs the default window icon loader
// and exits 0 when the loader gives no icon, 1 when it gives one. With the argument "log"
// it first turns the shell's log on and prints every message it receives, one a line, as
// "<level> <target>: <message>".
#include <cstdio>
#include <cstring>

#include "ui_shell/icon.hpp"
#include "ui_shell/log.hpp"

namespace {

void print_record(const ui_shell::log::Record& record) {
  const char* level = record.level == ui_shell::log::Level::warn ? "warn" : "not-warn";
  std::printf("%s %.*s: %.*s\n", level, static_cast<int>(record.target.size()),
              record.target.data(), static_cast<int>(record.message.size()), record.message.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "log") == 0) {
    ui_shell::log::set_logger(&print_record, ui_shell::log::Level::trace);
  }
  const auto icon = ui_shell::load_window_icon_from_resource();
  std::fflush(stdout);
  return icon ? 1 : 0;
}
