#pragma once
// HRESULTs as message text: "<what>: <system text> (HRESULT 0x80070002)".

#include <windows.h>

#include <string>
#include <string_view>

namespace tuckbox::win32 {

std::string hresult_message(std::string_view what, HRESULT result);

}  // namespace tuckbox::win32
