#include "services/launcher.h"

#include <array>

#include "services/platform/platform.h"
#include "services/platform/process.h"
#include "services/base/text.h"

namespace tuckbox {
namespace {

constexpr std::string_view kProtocolHandler = "url.dll,FileProtocolHandler";
constexpr std::array<std::string_view, 5> kLinkPrefixes{"http://", "https://", "mailto:",
                                                        "file://", "ms-settings:"};

bool is_control_panel(const std::string& test_copy) {
  return test_copy == "control" || test_copy == "control.exe";
}

bool is_link(const std::string& test_copy) {
  for (std::string_view prefix : kLinkPrefixes) {
    if (test_copy.starts_with(prefix)) return true;
  }
  return false;
}

void append_quoted(std::string& line, std::string_view argument) {
  const bool wrap = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
  if (wrap) line.push_back('"');
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // The run before a quote is doubled, and the quote itself gets one more backslash.
      line.append(backslashes * 2 + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  // A run that ends the argument precedes the closing quote only when the argument is wrapped.
  line.append(wrap ? backslashes * 2 : backslashes, '\\');
  if (wrap) line.push_back('"');
}

}  // namespace

Result<LaunchPlan> plan_launch(std::string_view target) {
  const std::string trimmed(trim_white_space(target));
  if (trimmed.empty()) return fail("Empty target");
  const std::string test_copy = lower_case(trimmed);

  if (test_copy.starts_with("shell:")) {
    return LaunchPlan{"explorer.exe", {trimmed}, "Could not open Windows shell location"};
  }
  if (is_control_panel(test_copy)) {
    return LaunchPlan{"control.exe", {}, "Could not open Control Panel"};
  }
  const auto path = platform::path_from_text(trimmed);
  switch (platform::path_kind(path)) {
    case platform::PathKind::Folder:
      return LaunchPlan{"explorer.exe", {platform::path_text(path)},
                        "Could not open folder in File Explorer"};
    case platform::PathKind::File:
      return LaunchPlan{"rundll32.exe", {std::string(kProtocolHandler), platform::path_text(path)},
                        "Could not open file with Windows default app"};
    case platform::PathKind::Missing:
      break;
  }
  if (is_link(test_copy)) {
    return LaunchPlan{"rundll32.exe", {std::string(kProtocolHandler), trimmed},
                      "Could not open URL/mail link"};
  }
  return fail("Target does not exist or is not a recognized URL: " + trimmed);
}

Status launch_target(std::string_view target) {
  Result<LaunchPlan> plan = plan_launch(target);
  if (!plan) return fail(plan.error());
  return start_process(plan.value().program, plan.value().arguments, plan.value().failure_label);
}

Status start_process(std::string_view program, const std::vector<std::string>& arguments,
                     std::string_view failure_label) {
  Status started = platform::start_program(program, arguments);
  if (!started) return fail(std::string(failure_label) + ": " + started.error());
  return success();
}

std::string windows_command_line(std::string_view program,
                                 const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(program) + "\"";
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    append_quoted(line, argument);
  }
  return line;
}

}  // namespace tuckbox
