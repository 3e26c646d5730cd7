#pragma once
// Values managed by the shell for the application's life, one per type.
#include <map>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <typeindex>

#include "os/error.hpp"
#include "os/fatal.hpp"

namespace ui_shell {

// The full name of a type, as the shell's messages show it ("ns::Type").
std::string demangled_type_name(const std::type_info& type);

class StateStore {
 public:
  // Refused when a value of the same type is managed already.
  template <class T>
  os::Status manage(T value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (!inserted) {
      return os::Error::other("state for type '" + demangled_type_name(typeid(T)) +
                              "' is already being managed");
    }
    it->second = std::make_shared<T>(std::move(value));
    return os::success();
  }

  // The managed value; a type that was never managed is a fatal failure.
  template <class T>
  T& get(std::source_location where = std::source_location::current()) const {
    std::shared_ptr<void> value;
    {
      std::lock_guard lock(mutex_);
      auto it = values_.find(std::type_index(typeid(T)));
      if (it != values_.end()) value = it->second;
    }
    if (!value) {
      os::fatal("state for type '" + demangled_type_name(typeid(T)) + "' is not managed", where);
    }
    return *static_cast<T*>(value.get());
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace ui_shell
