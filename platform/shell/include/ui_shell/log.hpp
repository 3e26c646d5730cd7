#pragma once
// The shell's diagnostic log. Messages go to the logger that the application installs; until
// one is installed the level is off and every message is dropped without being formatted or
// written anywhere. The desktop application installs none.
#include <string_view>

namespace ui_shell::log {

enum class Level { off, error, warn, info, debug, trace };

struct Record {
  Level level;
  std::string_view target;  // the part of the shell that speaks, e.g. "ui_shell::image"
  std::string_view message;
};

using Logger = void (*)(const Record& record);

// Installs `logger` for every message at `max_level` or more severe; a null logger or the
// level off turns the log off again. Safe to call from any thread.
void set_logger(Logger logger, Level max_level);

bool enabled(Level level);

// Hands the message to the logger when its level is enabled; otherwise does nothing.
void write(Level level, std::string_view target, std::string_view message);

}  // namespace ui_shell::log
