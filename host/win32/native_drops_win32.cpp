#include "host/win32/native_drops_win32.h"

#include <ole2.h>
#include <shellapi.h>

#include <algorithm>

#include "host/win32/com_object_win32.h"
#include "host/win32/drag_out_win32.h"
#include "host/win32/hresult_text_win32.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

FORMATETC file_list_format() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool offers_files(IDataObject* data) {
  FORMATETC format = file_list_format();
  return data && data->QueryGetData(&format) == S_OK;
}

std::vector<std::string> dropped_paths(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format = file_list_format();
  STGMEDIUM medium{};
  if (!data || FAILED(data->GetData(&format, &medium))) return paths;
  if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
      DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
      paths.push_back(platform::utf8_from_wide(path));
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

// One object serves every registered window: OLE gives it screen points, and the document
// wants them relative to the host window's client area, whichever child is under the pointer.
class FileDropTarget final : public ComObject<IDropTarget> {
 public:
  FileDropTarget(HWND host, DropHandler handler)
      : ComObject(IID_IDropTarget), host_(host), handler_(std::move(handler)) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL point,
                                      DWORD* effect) override {
    const bool carried_on = leave_pending_;
    cancel_pending_leave();
    active_ = offers_files(data) && !drag_out_running();  // our own item is not taken back in
    if (carried_on && active_) {
      report(DropKind::Over, {}, point);  // moved from one of our windows into another
    } else {
      if (carried_on) handler_(DropEvent{DropKind::Leave, {}, std::nullopt});
      if (active_) report(DropKind::Enter, dropped_paths(data), point);
    }
    return answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL point, DWORD* effect) override {
    if (active_) report(DropKind::Over, {}, point);
    return answer(effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    // OLE reports a leave and an enter when the pointer crosses from one of our windows into
    // another (the web view's windows lie inside the host window): the leave waits for one turn
    // of the message loop, and an enter in that time continues the same drag.
    if (active_ &&
        SetTimer(host_, reinterpret_cast<UINT_PTR>(this), USER_TIMER_MINIMUM, deliver_leave)) {
      leave_pending_ = true;
    } else if (active_) {
      handler_(DropEvent{DropKind::Leave, {}, std::nullopt});
    }
    active_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    cancel_pending_leave();
    const HRESULT result = answer(effect);
    if (active_) report(DropKind::Drop, dropped_paths(data), point);
    active_ = false;
    return result;
  }

 private:
  ~FileDropTarget() override { cancel_pending_leave(); }

  static void CALLBACK deliver_leave(HWND window, UINT, UINT_PTR id, DWORD) {
    KillTimer(window, id);
    auto* target = reinterpret_cast<FileDropTarget*>(id);
    if (!target->leave_pending_) return;
    target->leave_pending_ = false;
    target->handler_(DropEvent{DropKind::Leave, {}, std::nullopt});
  }

  void cancel_pending_leave() {
    if (!leave_pending_) return;
    KillTimer(host_, reinterpret_cast<UINT_PTR>(this));
    leave_pending_ = false;
  }

  HRESULT answer(DWORD* effect) const {
    if (effect) *effect = active_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }

  void report(DropKind kind, std::vector<std::string> paths, POINTL screen) {
    POINT client{screen.x, screen.y};
    ScreenToClient(host_, &client);
    handler_(DropEvent{kind, std::move(paths), DropPoint{client.x, client.y}});
  }

  HWND host_;
  DropHandler handler_;
  bool active_ = false;
  bool leave_pending_ = false;
};

// What sits on one window: drags that carry files go to the program's file target; any other
// drag (text, links dragged onto the page) goes to the target that was on the window before,
// the web view's own, so the page gets its HTML5 drop. The choice is made on enter and holds
// until that drag leaves or drops.
class WindowDropTarget final : public ComObject<IDropTarget> {
 public:
  WindowDropTarget(FileDropTarget* files, IDropTarget* original)
      : ComObject(IID_IDropTarget), files_(files), original_(original) {
    files_->AddRef();
    if (original_) original_->AddRef();
  }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override {
    to_page_ = original_ && !offers_files(data);
    return chosen()->DragEnter(data, keys, point, effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override {
    return chosen()->DragOver(keys, point, effect);
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return chosen()->DragLeave(); }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override {
    return chosen()->Drop(data, keys, point, effect);
  }

 private:
  ~WindowDropTarget() override {
    if (original_) original_->Release();
    files_->Release();
  }

  IDropTarget* chosen() const { return to_page_ ? original_ : files_; }

  FileDropTarget* files_;
  IDropTarget* original_;  // nothing on the host window, which had no target before ours
  bool to_page_ = false;
};

// Registers a target for the window that passes what is not ours to `original`; OLE holds it
// from here on and releases it when the registration is revoked.
HRESULT register_window(HWND window, FileDropTarget* files, IDropTarget* original) {
  auto* target = new WindowDropTarget(files, original);
  const HRESULT result = RegisterDragDrop(window, target);
  target->Release();
  return result;
}

}  // namespace

struct DropTargets {
  HWND host = nullptr;
  FileDropTarget* target = nullptr;  // one reference held here
  std::vector<HWND> registered;
};

void DropTargetsDeleter::operator()(DropTargets* targets) const {
  for (HWND window : targets->registered) {
    if (IsWindow(window)) RevokeDragDrop(window);
  }
  if (targets->target) targets->target->Release();
  delete targets;
}

namespace {

Status take_over(DropTargets& targets, HWND window) {
  if (std::find(targets.registered.begin(), targets.registered.end(), window) !=
      targets.registered.end()) {
    return success();
  }
  // The web view's own target, if it has one, is kept for the drags that are not files. OLE
  // keeps a window's registered target in this property (the documentation names no other way
  // to reach it); it is read only for windows of this thread, where it is the target itself.
  IDropTarget* original = nullptr;
  DWORD process = 0;
  if (GetWindowThreadProcessId(window, &process) == GetCurrentThreadId())
    original = static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
  if (original) original->AddRef();  // RevokeDragDrop drops the registration's reference
  RevokeDragDrop(window);
  const HRESULT result = register_window(window, targets.target, original);
  if (original) original->Release();
  if (result == DRAGDROP_E_INVALIDHWND) return success();  // another process's window
  if (FAILED(result)) return fail(hresult_text("RegisterDragDrop", result));
  targets.registered.push_back(window);
  return success();
}

}  // namespace

Result<DropTargetsHandle> register_drop_targets(HWND host, DropHandler handler) {
  DropTargetsHandle targets(new DropTargets{});
  targets->host = host;
  targets->target = new FileDropTarget(host, std::move(handler));
  const HRESULT result = register_window(host, targets->target, nullptr);
  if (FAILED(result)) return fail(hresult_text("RegisterDragDrop", result));
  targets->registered.push_back(host);
  return targets;
}

Status cover_descendant_windows(DropTargets& targets) {
  // EnumChildWindows visits children of children too.
  std::vector<HWND> descendants;
  EnumChildWindows(
      targets.host,
      [](HWND window, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&descendants));
  for (HWND window : descendants) {
    if (auto taken = take_over(targets, window); !taken) return taken;
  }
  return success();
}

}  // namespace tuckbox::win32
