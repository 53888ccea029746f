#pragma once
// One message for a failed COM or shell call: what failed, the system's words for the code and
// the code itself, e.g. "RegisterDragDrop: Invalid window handle. (HRESULT 0x80040102)".

#include <windows.h>

#include <string>
#include <string_view>

namespace tuckbox::win32 {

std::string hresult_text(std::string_view call, HRESULT result);

}  // namespace tuckbox::win32
