/*
 * Owns one kernel handle and closes it on destruction or reset. A move hands the handle over and
 * leaves the source null, and copying is refused.
 */
#pragma once
// A kernel handle closed when it goes out of scope (INVALID_HANDLE_VALUE and null are empty).

#include <windows.h>

#include <utility>

namespace tuckbox::platform {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE handle = nullptr) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  // Both null and INVALID_HANDLE_VALUE count as empty, so reset and the destructor never hand
  // either of them to CloseHandle.
  explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  void reset(HANDLE handle = nullptr) {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

}  // namespace tuckbox::platform
