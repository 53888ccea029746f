/*
 * Shows the page's alert, confirm and prompt as a modal dialog built from an in-memory template
 * with no controls. show_script_dialog passes a stack DialogState to DialogBoxIndirectParamW.
 * WM_INITDIALOG stores that state in DWLP_USER, darkens the title bar and calls lay_out, which
 * measures the message and creates the text, field and owner-drawn buttons at the window's DPI.
 * Colour and draw messages paint from the state's palette, and WM_COMMAND writes the answer into
 * the state before ending the dialog.
 */
#include "host/win32/script_dialogs_win32.h"

#include <dwmapi.h>

#include <algorithm>
#include <vector>

#include "host/win32/main_window_win32.h"
#include "host/win32/window_placement.h"
#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {
namespace {

constexpr const wchar_t* kTitle = L"Tuckbox";
// Control ids; kTextId lets the OK handler find the prompt's field with GetDlgItem.
constexpr int kMessageId = 100;
constexpr int kTextId = 101;

// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 since Windows 10 20H1, 19 before; older systems refuse both.
constexpr DWORD kDarkTitleBar = 20;
constexpr DWORD kDarkTitleBarBefore20H1 = 19;

struct Palette {
  COLORREF background;
  COLORREF text;
  COLORREF field;
  COLORREF button;
  COLORREF border;
  COLORREF accent;
  COLORREF accent_text;
};
// The colours of the system's own light and dark dialogs.
constexpr Palette kLight{RGB(243, 243, 243), RGB(26, 26, 26),    RGB(255, 255, 255),
                         RGB(253, 253, 253), RGB(204, 204, 204), RGB(0, 95, 184),
                         RGB(255, 255, 255)};
constexpr Palette kDark{RGB(32, 32, 32), RGB(255, 255, 255), RGB(45, 45, 45), RGB(55, 55, 55),
                        RGB(85, 85, 85), RGB(76, 194, 255),  RGB(0, 0, 0)};

// Logical pixels of the layout.
constexpr int kMargin = 20;
constexpr int kGap = 14;
constexpr int kTextWidth = 420;     // a prompt's field, and the widest a message gets
constexpr int kMinTextWidth = 260;  // a short message still gets room for the buttons
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 8;

// Reached from dialog_procedure through DWLP_USER for the whole modal loop. It owns its two
// brushes and the font, which the destructor deletes, and copying is deleted so no handle is freed
// twice. request is a reference and must outlive the dialog.
struct DialogState {
  const ScriptDialogRequest& request;
  HWND owner = nullptr;
  Palette palette;
  bool dark = false;
  HBRUSH background = nullptr;
  HBRUSH field = nullptr;
  HFONT font = nullptr;
  ScriptDialogAnswer answer;

  // The font is not made here: it needs the dialog window's DPI, so lay_out creates it.
  DialogState(const ScriptDialogRequest& asked, HWND owned_by, bool dark_theme)
      : request(asked), owner(owned_by), palette(dark_theme ? kDark : kLight), dark(dark_theme) {
    background = CreateSolidBrush(palette.background);
    field = CreateSolidBrush(palette.field);
  }
  ~DialogState() {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(background), static_cast<HGDIOBJ>(field),
                           static_cast<HGDIOBJ>(font)}) {
      if (object) DeleteObject(object);
    }
  }
  DialogState(const DialogState&) = delete;
  DialogState& operator=(const DialogState&) = delete;
};

// Windows controls break lines at CR LF; the page's texts use LF.
std::wstring control_text(const std::string& text) {
  const std::wstring wide = platform::wide_from_utf8(text);
  // A CR is added only before an LF that lacks one: "a\nb" becomes "a\r\nb", while "a\r\nb" passes
  // unchanged.
  std::wstring converted;
  for (const wchar_t c : wide) {
    if (c == L'\n' && (converted.empty() || converted.back() != L'\r')) converted += L'\r';
    converted += c;
  }
  return converted;
}

std::wstring window_text(HWND window) {
  // Room for the length plus the terminator, then trimmed to what GetWindowTextW actually copied;
  // an empty control gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HFONT message_font(unsigned dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // The per-DPI query comes first and the system-DPI one is the fallback. When both fail no font
  // is made, and the controls keep their default because add and draw_button skip a null font.
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi) &&
      !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    return nullptr;
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

Rect work_area_of(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// Creates the controls, sizes the dialog to its message and centres it on the owner (on the
// owner's work area when the owner is hidden or minimised).
void lay_out(HWND dialog, DialogState& state) {
  const unsigned dpi = window_dpi(dialog);
  const auto px = [dpi](int logical) { return scale_to_dpi(logical, dpi); };
  state.font = message_font(dpi);
  const bool prompt = state.request.kind == ScriptDialogKind::Prompt;
  const Rect work = work_area_of(state.owner ? state.owner : dialog);

  const std::wstring message = control_text(state.request.message);
  // The width is fixed, and DT_CALCRECT grows bottom to fit the wrapped lines. A single short line
  // narrows right instead, which is why a message gets at least kMinTextWidth.
  RECT measured{0, 0, px(kTextWidth), 0};
  TEXTMETRICW metrics{};
  if (const HDC dc = GetDC(dialog)) {
    const HGDIOBJ old = state.font ? SelectObject(dc, state.font) : nullptr;
    DrawTextW(dc, message.c_str(), -1, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
    GetTextMetricsW(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
  }
  // At least 16 logical pixels, so the layout holds even when GetDC failed and the metrics stayed
  // zero.
  const int line = std::max<int>(metrics.tmHeight, px(16));
  // A message taller than half the screen scrolls inside the dialog.
  const int tallest = std::max(line, work.height() / 2);
  // Example: a work area 1040 high allows 520. A message measuring 800 then scrolls in a 520-high
  // edit, one measuring 300 keeps its height, and an empty one still gets one line.
  const bool scrolls = measured.bottom > tallest;
  const int text_width = prompt ? px(kTextWidth) : std::max<int>(measured.right, px(kMinTextWidth));
  const int text_height = std::clamp<int>(measured.bottom, line, tallest);
  const int field_height = line + px(10);
  const int field_top = px(kMargin) + text_height + px(kGap);
  const int buttons_top = field_top + (prompt ? field_height + px(kGap) : 0);
  // The scroll bar's width is added so a scrolling edit keeps the full text width measured above.
  const int width = 2 * px(kMargin) + text_width + (scrolls ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  const int height = buttons_top + px(kButtonHeight) + px(kMargin);

  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  const auto add = [&](DWORD extended, const wchar_t* kind, const wchar_t* text, DWORD style,
                       int id, int x, int y, int w, int h) {
    const HWND control =
        CreateWindowExW(extended, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, dialog,
                        reinterpret_cast<HMENU>(INT_PTR{id}), instance, nullptr);
    if (control && state.font)
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    return control;
  };
  const int message_width = width - 2 * px(kMargin);
  // A read-only edit is used only when scrolling is needed. It sends WM_CTLCOLORSTATIC like the
  // static control, so both get the message colours.
  if (scrolls) {
    add(0, L"EDIT", message.c_str(), ES_MULTILINE | ES_READONLY | WS_VSCROLL, kMessageId,
        px(kMargin), px(kMargin), message_width, text_height);
  } else {
    add(0, L"STATIC", message.c_str(), SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, kMessageId,
        px(kMargin), px(kMargin), message_width, text_height);
  }
  HWND field = nullptr;
  if (prompt) {
    field =
        add(WS_EX_CLIENTEDGE, L"EDIT", control_text(state.request.default_text).c_str(),
            WS_TABSTOP | ES_AUTOHSCROLL, kTextId, px(kMargin), field_top, text_width, field_height);
  }
  // OK, then Cancel at the right; tab order as on screen.
  const bool cancel = state.request.kind != ScriptDialogKind::Alert;
  const int cancel_left = width - px(kMargin) - px(kButtonWidth);
  // Confirm and prompt get both buttons; an alert's lone OK takes the rightmost slot where Cancel
  // would be.
  const int ok_left = cancel ? cancel_left - px(kButtonGap) - px(kButtonWidth) : cancel_left;
  const HWND ok = add(0, L"BUTTON", L"OK", WS_TABSTOP | BS_OWNERDRAW, IDOK, ok_left, buttons_top,
                      px(kButtonWidth), px(kButtonHeight));
  if (cancel) {
    add(0, L"BUTTON", L"Cancel", WS_TABSTOP | BS_OWNERDRAW, IDCANCEL, cancel_left, buttons_top,
        px(kButtonWidth), px(kButtonHeight));
  }

  RECT frame{0, 0, width, height};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const auto extended = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  // Turns the client size into a window size for this style, using the system-DPI call when the
  // per-DPI one fails.
  if (!AdjustWindowRectExForDpi(&frame, style, FALSE, extended, dpi))
    AdjustWindowRectEx(&frame, style, FALSE, extended);
  Rect over = work;
  RECT owner{};
  // The owner's rectangle is used only when the owner is visible, not minimised and readable;
  // otherwise the dialog centres on the work area.
  if (state.owner && IsWindowVisible(state.owner) && !IsIconic(state.owner) &&
      GetWindowRect(state.owner, &owner)) {
    over = Rect{owner.left, owner.top, owner.right, owner.bottom};
  }
  const Rect placed =
      centre_over(over, Size{frame.right - frame.left, frame.bottom - frame.top}, work);
  SetWindowPos(dialog, nullptr, placed.left, placed.top, placed.width(), placed.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);

  if (field) {
    // With the field focused and all its text selected (0 to -1), typing replaces the default
    // text. WM_INITDIALOG returns FALSE so this focus stands.
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
  } else if (ok) {
    SetFocus(ok);
  }
}

void draw_button(const DRAWITEMSTRUCT& item, const DialogState& state) {
  const Palette& colours = state.palette;
  const bool primary = item.CtlID == IDOK;
  COLORREF fill = primary ? colours.accent : colours.button;
  if (item.itemState & ODS_SELECTED) {  // pressed: a shade darker
    // Each channel is multiplied by 7/8 with integer division: the light accent (0, 95, 184)
    // pressed becomes (0, 83, 161).
    fill = RGB(GetRValue(fill) * 7 / 8, GetGValue(fill) * 7 / 8, GetBValue(fill) * 7 / 8);
  }
  const HDC dc = item.hDC;
  RECT box = item.rcItem;
  // The dialog background goes under the rounded rectangle so its cut corners match the dialog.
  FillRect(dc, &box, state.background);
  const HBRUSH brush = CreateSolidBrush(fill);
  // OK's pen matches its fill, so it shows no border; the other button gets the border colour.
  const HPEN pen = CreatePen(PS_SOLID, 1, primary ? fill : colours.border);
  const HGDIOBJ old_brush = SelectObject(dc, brush);
  const HGDIOBJ old_pen = SelectObject(dc, pen);
  const int corner = scale_to_dpi(8, window_dpi(item.hwndItem));
  RoundRect(dc, box.left, box.top, box.right, box.bottom, corner, corner);
  // The old objects go back into the DC before the pen and brush are deleted.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(brush);

  const std::wstring label = window_text(item.hwndItem);
  const HGDIOBJ old_font = state.font ? SelectObject(dc, state.font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, primary ? colours.accent_text : colours.text);
  DrawTextW(dc, label.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old_font) SelectObject(dc, old_font);
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&box, -3, -3);
    const HBRUSH ring = CreateSolidBrush(primary ? colours.accent_text : colours.text);
    FrameRect(dc, &box, ring);
    DeleteObject(ring);
  }
}

INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // lparam is the DialogState pointer from show_script_dialog. Messages before this one find
    // DWLP_USER still zero and fall to default handling below.
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto& state = *reinterpret_cast<DialogState*>(lparam);
    const BOOL dark = state.dark ? TRUE : FALSE;
    // Tries the current attribute number, then the older one; when both fail the title bar stays
    // light.
    if (FAILED(DwmSetWindowAttribute(dialog, kDarkTitleBar, &dark, sizeof dark)))
      (void)DwmSetWindowAttribute(dialog, kDarkTitleBarBefore20H1, &dark, sizeof dark);
    lay_out(dialog, state);
    return FALSE;  // the focus is set
  }
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!state) return FALSE;
  const auto dc = reinterpret_cast<HDC>(wparam);
  switch (message) {
    case WM_CTLCOLORDLG:
      return reinterpret_cast<INT_PTR>(state->background);
    case WM_CTLCOLORSTATIC:  // the message, also when it is a read-only edit
      SetTextColor(dc, state->palette.text);
      SetBkColor(dc, state->palette.background);
      return reinterpret_cast<INT_PTR>(state->background);
    case WM_CTLCOLOREDIT:
      SetTextColor(dc, state->palette.text);
      SetBkColor(dc, state->palette.field);
      return reinterpret_cast<INT_PTR>(state->field);
    case WM_DRAWITEM:
      draw_button(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), *state);
      return TRUE;
    case WM_COMMAND:
      // Enter gives IDOK and Escape or the close box IDCANCEL, wherever the focus is.
      if (LOWORD(wparam) == IDOK) {
        state->answer.accepted = true;
        if (state->request.kind == ScriptDialogKind::Prompt) {
          // The prompt's text is read before EndDialog, while the field still exists.
          std::wstring text = window_text(GetDlgItem(dialog, kTextId));
          state->answer.text = platform::utf8_from_wide(text);
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        // Cancel clears any answer, so a dismissed prompt carries no text.
        state->answer = {};
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// An empty dialog titled "Tuckbox": its controls depend on the message, so they are made when
// it starts.
std::vector<WORD> dialog_template() {
  // DLGTEMPLATE is 18 bytes, so 9 zeroed words. Position and size stay zero because lay_out sets
  // them, and without DS_SETFONT no font fields follow the title.
  std::vector<WORD> words((sizeof(DLGTEMPLATE) + 1) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  header->cdit = 0;
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (const wchar_t* c = kTitle; *c; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

}  // namespace

bool apps_use_dark_theme() {
  DWORD light = 1;
  DWORD size = sizeof light;
  // A missing value, or one that is not a DWORD, leaves the theme light.
  if (RegGetValueW(
          HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
          L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS) {
    return false;
  }
  return light == 0;
}

ScriptDialogAnswer show_script_dialog(HWND owner, const ScriptDialogRequest& request) {
  DialogState state(request, owner, apps_use_dark_theme());
  // state outlives the modal call, which returns only after EndDialog, so the pointer in DWLP_USER
  // stays valid throughout.
  const std::vector<WORD> layout = dialog_template();
  const INT_PTR ended = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(layout.data()), owner,
      dialog_procedure, reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be shown counts as dismissed, as the engine's would.
  if (ended != IDOK) return {};
  return state.answer;
}

}  // namespace tuckbox::win32
