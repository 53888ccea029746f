#include "services/platform/windows_start.h"

namespace tuckbox::platform {
namespace {

// Hands its argument to the URL and file protocol handler, like a double-click in Explorer.
constexpr std::string_view kProtocolHandler = "url.dll,FileProtocolHandler";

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

WindowsStart windows_start(const LaunchAction& action) {
  switch (action.kind) {
    case LaunchKind::OpenFolder:
    case LaunchKind::ShellLocation:
      return {"explorer.exe", {action.target}};
    case LaunchKind::OpenFileOrLink:
    case LaunchKind::SettingsPage:
      return {"rundll32.exe", {std::string(kProtocolHandler), action.target}};
    case LaunchKind::ControlPanel:
      return {"control.exe", {}};
    case LaunchKind::Reveal:
      // One argument: Explorer opens the parent with the object selected.
      return {"explorer.exe", {"/select," + action.target}};
  }
  return {"explorer.exe", {action.target}};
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

}  // namespace tuckbox::platform
