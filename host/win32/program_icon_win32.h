#pragma once
// The program's icon (resource 32512 of the executable) at a given size, for the window and the
// tray; the system's application icon when the module carries none, as test programs do.

#include <windows.h>

namespace tuckbox::win32 {

inline constexpr int kProgramIconResource = 32512;

// An icon the caller destroys with DestroyIcon; never null.
HICON load_program_icon(HINSTANCE instance, int width, int height);

}  // namespace tuckbox::win32
