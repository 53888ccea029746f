#include "host/win32/drag_out_win32.h"

#include <ole2.h>

#include "host/win32/com_object_win32.h"
#include "host/win32/drag_out_data_win32.h"
#include "host/win32/hresult_text_win32.h"

namespace tuckbox::win32 {
namespace {

bool running = false;

int primary_button() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }
DWORD primary_key_state() { return GetSystemMetrics(SM_SWAPBUTTON) ? MK_RBUTTON : MK_LBUTTON; }

// Drops when the primary button goes up, cancels on Escape; the system draws the cursors.
class DragOutSource final : public ComObject<IDropSource> {
 public:
  DragOutSource() : ComObject(IID_IDropSource) {}
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & primary_key_state())) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Releases a COM reference at the end of the scope.
template <typename Interface>
struct Held {
  Interface* object;
  ~Held() {
    if (object) object->Release();
  }
};

}  // namespace

Status run_drag_out(const MainWindow& window, const DragOutItem& item) {
  if (!window.hwnd || !IsWindowVisible(window.hwnd)) return fail("the window is not visible");
  // The page asks after the pointer left the window with the button held; a drag started after
  // the release would drop at once wherever the pointer is.
  if (!(GetAsyncKeyState(primary_button()) & 0x8000))
    return fail("the primary button is not pressed");
  if (running) return fail("another drag is under way");

  Held<IDataObject> data{new_drag_out_data(item)};
  Held<IDropSource> source{new DragOutSource()};
  DWORD effect = DROPEFFECT_NONE;
  running = true;
  // Copy or link only: a receiver that wants a move gets no drop, so nothing leaves storage.
  const HRESULT result =
      DoDragDrop(data.object, source.object, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
  running = false;
  if (FAILED(result)) return fail(hresult_text("DoDragDrop", result));
  return success();  // dropped (DRAGDROP_S_DROP) or cancelled (DRAGDROP_S_CANCEL): both are ends
}

bool drag_out_running() { return running; }

}  // namespace tuckbox::win32
