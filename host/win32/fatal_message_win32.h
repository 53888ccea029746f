#pragma once
// A start-up failure: the text goes to the standard error stream and, since a GUI program's
// error stream is shown nowhere, into a message box as well.

#include <string>

namespace tuckbox::win32 {

// Writes "<message>\n" to standard error and shows the message box; returns when it is closed.
void report_fatal(const std::string& message);

// The message box text for a fatal message (where to get the runtime when it is missing).
std::wstring fatal_box_text(const std::string& message);

}  // namespace tuckbox::win32
