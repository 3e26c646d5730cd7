#pragma once
// A mutual-exclusion lock around a value that becomes poisoned, for good, when a fatal
// failure unwinds a thread while it holds the lock: the value may be half-changed, so
// every later access is refused.
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "os/error.hpp"

namespace os {

template <class T>
class PoisonMutex {
 public:
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), entered_(other.entered_) {}
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    Guard& operator=(Guard&&) = delete;
    ~Guard() {
      if (owner_ == nullptr) return;
      if (std::uncaught_exceptions() > entered_) owner_->poisoned_ = true;
      owner_->mutex_.unlock();
    }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class PoisonMutex;
    explicit Guard(PoisonMutex* owner) : owner_(owner), entered_(std::uncaught_exceptions()) {}
    PoisonMutex* owner_;
    int entered_;
  };

  PoisonMutex() = default;
  explicit PoisonMutex(T value) : value_(std::move(value)) {}
  // Moves the value and the flag; only while nobody holds the lock (before it is shared).
  PoisonMutex(PoisonMutex&& other) noexcept
      : poisoned_(other.poisoned_), value_(std::move(other.value_)) {}
  PoisonMutex(const PoisonMutex&) = delete;
  PoisonMutex& operator=(const PoisonMutex&) = delete;

  // The guard, or an error when the lock is poisoned (the lock is then released again).
  Result<Guard> lock() {
    mutex_.lock();
    if (poisoned_) {
      mutex_.unlock();
      return Error::other("poisoned lock: another thread failed while holding it");
    }
    return Guard(this);
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_{};
};

}  // namespace os
