#pragma once
// One COM interface pointer, owned: released when the owner goes, shared by copying (each copy
// holds its own reference). The one such helper of the program and the platform layer.

#include <unknwn.h>

namespace tuckbox::platform {

template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef& other) : pointer_(other.pointer_) {
    if (pointer_) pointer_->AddRef();
  }
  ComRef& operator=(const ComRef& other) {
    if (other.pointer_) other.pointer_->AddRef();
    reset();
    pointer_ = other.pointer_;
    return *this;
  }
  ~ComRef() { reset(); }

  void reset() {
    if (pointer_) pointer_->Release();
    pointer_ = nullptr;
  }
  // For a call that hands out a new reference; the one held before is released first.
  T** out() {
    reset();
    return &pointer_;
  }
  void** out_void() { return reinterpret_cast<void**>(out()); }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace tuckbox::platform
