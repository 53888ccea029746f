#pragma once
// The program's own command line as UTF-8 arguments, for the rules of host/shared.
#include <string>
#include <vector>

namespace tuckbox::win32 {

// The arguments after the program's name, split by the system's rules (CommandLineToArgvW).
std::vector<std::string> command_line_arguments();

}  // namespace tuckbox::win32
