#include "host/win32/file_dialogs_win32.h"

#include <shobjidl.h>

#include "services/platform/com_ref_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

// COM for this thread for as long as the dialog needs it; a thread that already has it keeps
// it (S_FALSE still needs the matching uninitialise).
class ComForThread {
 public:
  ComForThread()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComForThread() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComForThread(const ComForThread&) = delete;
  ComForThread& operator=(const ComForThread&) = delete;
  bool ready() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

}  // namespace

std::optional<std::string> show_file_dialog(HWND owner, const DialogRequest& request) {
  const ComForThread com;
  if (!com.ready()) return std::nullopt;  // a multi-threaded apartment cannot show the dialog
  platform::ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(dialog.out())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options))) return std::nullopt;
  options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
  options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_ALLOWMULTISELECT);
  options |= request.kind == DialogKind::PickFolder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
  if (FAILED(dialog->SetOptions(options))) return std::nullopt;
  if (FAILED(dialog->SetTitle(platform::wide_from_utf8(request.title).c_str())))
    return std::nullopt;
  // Cancelled, closed or failed alike: nothing chosen.
  if (FAILED(dialog->Show(owner))) return std::nullopt;
  platform::ComRef<IShellItem> item;
  if (FAILED(dialog->GetResult(item.out()))) return std::nullopt;
  wchar_t* path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return std::nullopt;
  std::string text = platform::utf8_from_wide(path);
  CoTaskMemFree(path);
  return text;
}

}  // namespace tuckbox::win32
