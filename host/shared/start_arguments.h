#pragma once
// What the program's command line may say. The login entry (services/platform/login_start.h)
// adds kLoginStartArgument, so a start at login waits hidden in the tray while a start by hand
// shows the dock. Anything else on the line is ignored, as before there were arguments.
#include <string>
#include <vector>

namespace tuckbox {

// True when the arguments (the program's name left out) ask to start hidden.
bool starts_hidden(const std::vector<std::string>& arguments);

}  // namespace tuckbox
