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
  T& get(std::source_location where = std::source_location::current()) {
    return *static_cast<T*>(find(typeid(T), where));
  }
  template <class T>
  const T& get(std::source_location where = std::source_location::current()) const {
    return *static_cast<const T*>(find(typeid(T), where));
  }

 private:
  // The value managed for `type`; fatal when there is none.
  void* find(const std::type_info& type, std::source_location where) const {
    std::shared_ptr<void> value;
    {
      std::lock_guard lock(mutex_);
      auto it = values_.find(std::type_index(type));
      if (it != values_.end()) value = it->second;
    }
    if (!value)
      os::fatal("state for type '" + demangled_type_name(type) + "' is not managed", where);
    return value.get();
  }

  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace ui_shell
