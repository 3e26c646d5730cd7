#include "ui_shell/log.hpp"

#include <atomic>
#include <mutex>

namespace ui_shell::log {
namespace {

// The logger and its level change together under the lock; `max_level` is also kept in an
// atomic so that the common case, a disabled log, costs one load and no lock.
std::mutex logger_lock;
Logger current_logger = nullptr;
std::atomic<Level> max_level{Level::off};

}  // namespace

void set_logger(Logger logger, Level level) {
  std::lock_guard lock(logger_lock);
  current_logger = logger;
  max_level.store(logger ? level : Level::off, std::memory_order_release);
}

bool enabled(Level level) {
  const Level max = max_level.load(std::memory_order_acquire);
  return level != Level::off && max != Level::off && level <= max;
}

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  std::lock_guard lock(logger_lock);
  if (current_logger && level <= max_level.load(std::memory_order_relaxed)) {
    current_logger(Record{level, target, message});
  }
}

}  // namespace ui_shell::log
