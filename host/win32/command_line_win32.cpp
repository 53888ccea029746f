/*
 * Returns the process's command-line arguments, program name excluded, as UTF-8 strings split by
 * the system's rules.
 */
#include "host/win32/command_line_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "services/platform/wide_text_win32.h"

namespace tuckbox::win32 {

std::vector<std::string> command_line_arguments() {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // A failed split gives an empty list.
  if (words == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(platform::utf8_from_wide(words[i]));
  LocalFree(words);
  return arguments;
}

}  // namespace tuckbox::win32
