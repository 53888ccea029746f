#include "host/win32/program_icon_win32.h"

namespace tuckbox::win32 {

HICON load_program_icon(HINSTANCE instance, int width, int height) {
  if (!instance) instance = GetModuleHandleW(nullptr);
  auto* icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconResource),
                                             IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  if (icon) return icon;
  // Shared system icons must not be destroyed; a copy may be.
  return CopyIcon(LoadIconW(nullptr, MAKEINTRESOURCEW(32512)));
}

}  // namespace tuckbox::win32
