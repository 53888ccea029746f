#pragma once
// The IUnknown part of the program's own COM objects (drop targets, WebView2 handlers): one
// interface besides IUnknown, a reference count, and deletion through the object's own type
// when the count reaches zero. Objects start with one reference, held by whoever made them.

#include <windows.h>

#include <atomic>

namespace tuckbox::win32 {

// COM interfaces have no virtual destructor; this class adds one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface>
class ComObject : public Interface {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // GCC ignores __declspec(uuid), so the interface's IID is passed in.
  explicit ComObject(const IID& iid) : iid_(iid) {}
  // Virtual, so Release deletes the whole object; the entry comes after the interface's own
  // methods and leaves its table as COM expects it.
  virtual ~ComObject() = default;

 private:
  IID iid_;
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

}  // namespace tuckbox::win32
