// Icons on Windows: the shell's own picture of an item (a thumbnail where the shell makes one,
// else its icon) through IShellItemImageFactory, encoded as PNG with WIC.

#include "services/platform/target_icon.h"

#include <windows.h>
#include <objbase.h>
#include <shobjidl.h>
#include <wincodec.h>

#include <string>
#include <utility>

#include "services/platform/com_ref_win32.h"
#include "services/platform/platform.h"
#include "services/platform/system_path_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::platform {
namespace {

// COM for this call; a thread where COM already runs in the other model still works with it.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

class BitmapHandle {
 public:
  BitmapHandle() = default;
  BitmapHandle(const BitmapHandle&) = delete;
  BitmapHandle& operator=(const BitmapHandle&) = delete;
  ~BitmapHandle() {
    if (handle_ != nullptr) DeleteObject(handle_);
  }
  HBITMAP get() const { return handle_; }
  HBITMAP* put() { return &handle_; }

 private:
  HBITMAP handle_ = nullptr;
};

// A Win32 code carried in an HRESULT reads as that code's text, like every other system error.
std::string hresult_text(HRESULT result) {
  if (HRESULT_FACILITY(result) == FACILITY_WIN32) return system_error_text(HRESULT_CODE(result));
  return system_error_text(static_cast<int>(result));
}

Failure failed(HRESULT result) { return fail(hresult_text(result)); }

// The bitmap as PNG bytes; the shell's bitmaps carry premultiplied alpha.
Result<std::string> encode_png(HBITMAP bitmap) {
  ComRef<IWICImagingFactory> wic;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, wic.out_void());
  if (FAILED(result)) return failed(result);
  ComRef<IWICBitmap> source;
  result =
      wic->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapUsePremultipliedAlpha, source.out());
  if (FAILED(result)) return failed(result);
  ComRef<IWICFormatConverter> converter;
  result = wic->CreateFormatConverter(converter.out());
  if (FAILED(result)) return failed(result);
  result = converter->Initialize(source.get(), GUID_WICPixelFormat32bppBGRA,
                                 WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom);
  if (FAILED(result)) return failed(result);
  UINT width = 0;
  UINT height = 0;
  result = converter->GetSize(&width, &height);
  if (FAILED(result)) return failed(result);

  ComRef<IStream> stream;
  result = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
  if (FAILED(result)) return failed(result);
  ComRef<IWICBitmapEncoder> encoder;
  result = wic->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
  if (FAILED(result)) return failed(result);
  result = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
  if (FAILED(result)) return failed(result);
  ComRef<IWICBitmapFrameEncode> frame;
  result = encoder->CreateNewFrame(frame.out(), nullptr);
  if (FAILED(result)) return failed(result);
  result = frame->Initialize(nullptr);
  if (FAILED(result)) return failed(result);
  result = frame->SetSize(width, height);
  if (FAILED(result)) return failed(result);
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  result = frame->SetPixelFormat(&format);
  if (FAILED(result)) return failed(result);
  result = frame->WriteSource(converter.get(), nullptr);
  if (FAILED(result)) return failed(result);
  result = frame->Commit();
  if (FAILED(result)) return failed(result);
  result = encoder->Commit();
  if (FAILED(result)) return failed(result);

  STATSTG status{};
  result = stream->Stat(&status, STATFLAG_NONAME);
  if (FAILED(result)) return failed(result);
  HGLOBAL memory = nullptr;
  result = GetHGlobalFromStream(stream.get(), &memory);
  if (FAILED(result)) return failed(result);
  const void* bytes = GlobalLock(memory);
  if (bytes == nullptr) return fail(system_error_text(static_cast<int>(GetLastError())));
  std::string png(static_cast<const char*>(bytes),
                  static_cast<std::size_t>(status.cbSize.QuadPart));
  GlobalUnlock(memory);
  return png;
}

}  // namespace

Result<std::optional<std::string>> target_icon_png(const std::filesystem::path& path) {
  const std::wstring checked = system_path(path);
  if (holds_nul(checked)) return fail(system_error_text(ERROR_INVALID_NAME));
  if (GetFileAttributesW(checked.c_str()) == INVALID_FILE_ATTRIBUTES) {
    return fail(system_error_text(static_cast<int>(GetLastError())));
  }
  const ComScope com;
  if (!com.usable()) return failed(com.result());

  // The shell parses names as the user writes them, not in the extended path form.
  ComRef<IShellItemImageFactory> factory;
  HRESULT result = SHCreateItemFromParsingName(path.wstring().c_str(), nullptr,
                                               IID_IShellItemImageFactory, factory.out_void());
  if (FAILED(result)) return failed(result);
  BitmapHandle bitmap;
  result =
      factory->GetImage(SIZE{kTargetIconSize, kTargetIconSize}, SIIGBF_RESIZETOFIT, bitmap.put());
  // No picture from the shell: the document keeps its own emoji.
  if (FAILED(result)) return std::optional<std::string>();
  return std::optional<std::string>(TRY(encode_png(bitmap.get())));
}

}  // namespace tuckbox::platform
