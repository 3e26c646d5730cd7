#pragma once
// Owners of the icon, bitmap and device-context handles that the icon loader uses: each
// handle is released once, by the function its kind needs, on every path.
#include <windows.h>

#include <utility>

namespace ui_shell::win32 {

template <typename Handle, auto release>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(Handle handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void reset() {
    if (handle_ != nullptr) release(std::exchange(handle_, nullptr));
  }

  Handle handle_ = nullptr;
};

using OwnedIcon = OwnedHandle<HICON, &DestroyIcon>;
using OwnedBitmap = OwnedHandle<HBITMAP, &DeleteObject>;
using OwnedMemoryDc = OwnedHandle<HDC, &DeleteDC>;

}  // namespace ui_shell::win32
