#pragma once
// What Windows starts for a launch: the program, its arguments and the quoted command line.
// Pure functions, compiled and tested on every platform.

#include <string>
#include <string_view>
#include <vector>

#include "services/platform/process.h"

namespace tuckbox::platform {

struct WindowsStart {
  std::string program;  // bare file name: "explorer.exe", "rundll32.exe", "control.exe"
  std::vector<std::string> arguments;
  bool operator==(const WindowsStart&) const = default;
};

WindowsStart windows_start(const LaunchAction& action);

// The quoted program name, then each argument quoted by the rules that CommandLineToArgvW and
// the C runtime reverse.
std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments);

}  // namespace tuckbox::platform
