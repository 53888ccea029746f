// A stand-in for Explorer or a mail composer in the drag-out test: a small window at the top left
// corner of the screen with an OLE drop target. It takes a move whenever the source allows one,
// as Explorer does within a drive, so only the source can keep a file where it is.
// Prints "ready" once on screen; per drop "drop ALLOWED CHOSEN", then "file PATH" per CF_HDROP
// entry, "url ADDRESS" (UniformResourceLocatorW) and "text TEXT" (CF_UNICODETEXT), and "end".

#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

std::string effects(DWORD effect) {
  std::string names;
  for (const auto& [bit, name] : {std::pair<DWORD, const char*>{DROPEFFECT_COPY, "copy"},
                                  {DROPEFFECT_MOVE, "move"},
                                  {DROPEFFECT_LINK, "link"}}) {
    if (effect & bit) names += (names.empty() ? "" : ",") + std::string(name);
  }
  return names.empty() ? "none" : names;
}

void print_text(IDataObject* data, CLIPFORMAT id, const char* label) {
  FORMATETC format{id, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return;
  if (const auto* text = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
    std::printf("%s %s\n", label, utf8(text).c_str());
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
}

void print_files(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return;
  if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      std::printf("file %s\n", utf8(path).c_str());
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class Target final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
    *object = static_cast<IDropTarget*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives for the whole program
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return choose(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    return choose(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const DWORD allowed = *effect;
    choose(effect);
    std::printf("drop %s %s\n", effects(allowed).c_str(), effects(*effect).c_str());
    print_files(data);
    print_text(data, static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"UniformResourceLocatorW")),
               "url");
    print_text(data, CF_UNICODETEXT, "text");
    std::puts("end");
    std::fflush(stdout);
    return S_OK;
  }

 private:
  static HRESULT choose(DWORD* effect) {
    *effect = (*effect & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : (*effect & DROPEFFECT_COPY);
    return S_OK;
  }
};
#pragma GCC diagnostic pop

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in LF, as the test reads them
  if (FAILED(OleInitialize(nullptr))) return 2;
  WNDCLASSW type{};
  type.lpfnWndProc = window_procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"TuckboxTestDropTarget";
  type.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&type);
  const HWND window = CreateWindowExW(WS_EX_TOPMOST, type.lpszClassName, L"drop target", WS_POPUP,
                                      0, 0, 200, 160, nullptr, nullptr, type.hInstance, nullptr);
  Target target;
  if (!window || FAILED(RegisterDragDrop(window, &target))) return 3;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  std::puts("ready");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  RevokeDragDrop(window);
  OleUninitialize();
  return 0;
}
