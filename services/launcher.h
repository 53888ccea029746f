#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "services/base/result.h"

namespace tuckbox {

struct LaunchPlan {
  std::string program;  // bare file name: "explorer.exe", "rundll32.exe", "control.exe"
  std::vector<std::string> arguments;
  std::string failure_label;
};

// Classifies a target: the plan, or "Empty target" / the not-recognised message.
Result<LaunchPlan> plan_launch(std::string_view target);
// The launch procedure: plan, then start.
Status launch_target(std::string_view target);
// Starts the program detached; on failure "<label>: <system error text>".
Status start_process(std::string_view program, const std::vector<std::string>& arguments,
                     std::string_view failure_label);
// The Windows command line: the quoted program name, then each argument quoted by the rules
// that CommandLineToArgvW and the C runtime reverse.
std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments);

}  // namespace tuckbox
