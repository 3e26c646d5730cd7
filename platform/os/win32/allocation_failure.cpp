// Memory exhaustion is not a fatal failure that unwinds: the process reports the size of
// the request that could not be met and is ended by the system's fail-fast service, which
// releases nothing and runs no handler of ours.
#include <malloc.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The fail-fast service's code for a program that ends itself on an unrecoverable state.
constexpr unsigned fast_fail_fatal_app_exit = 7;

// The fail-fast request: the code in ECX and interrupt 0x29, which the system turns into
// an immediate end with status 0xc0000409 that no exception handler can intercept.
[[noreturn]] void fail_fast(unsigned code) {
  asm volatile("int $0x29" : : "c"(code) : "memory");
  __builtin_unreachable();
}

[[noreturn]] void allocation_failed(std::size_t size) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "memory allocation of %zu bytes failed\n", size);
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (n > 0 && err != nullptr && err != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ::WriteFile(err, line, static_cast<DWORD>(n), &written, nullptr);
  }
  fail_fast(fast_fail_fatal_app_exit);
}

void* allocate(std::size_t size) {
  if (size == 0) size = 1;
  void* p = std::malloc(size);
  if (p == nullptr) allocation_failed(size);
  return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  auto a = static_cast<std::size_t>(align);
  if (size == 0) size = 1;
  // Rounding up to the alignment must not wrap around to a small request.
  if (size > SIZE_MAX - (a - 1)) allocation_failed(size);
  void* p = ::_aligned_malloc((size + a - 1) / a * a, a);
  if (p == nullptr) allocation_failed(size);
  return p;
}

void* allocate_aligned_or_null(std::size_t size, std::align_val_t align) noexcept {
  auto a = static_cast<std::size_t>(align);
  if (size == 0) size = 1;
  if (size > SIZE_MAX - (a - 1)) return nullptr;
  return ::_aligned_malloc((size + a - 1) / a * a, a);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate_aligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned_or_null(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned_or_null(size, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Memory from _aligned_malloc goes back through _aligned_free only.
void operator delete(void* p, std::align_val_t) noexcept { ::_aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ::_aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ::_aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ::_aligned_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  ::_aligned_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  ::_aligned_free(p);
}
