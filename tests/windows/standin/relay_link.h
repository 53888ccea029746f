#pragma once
// The stand-in runtime's line to the Node relay that drives Chromium: one loopback TCP
// connection carrying one JSON object per line each way. Lines from the relay and the
// stand-in's own completions are run later on the thread that opened the link (the program's
// UI thread), from its message loop, never inside a call the program is making: the runtime's
// documented threading and no-re-entrancy rules.

#include <winsock2.h>  // before windows.h
#include <windows.h>

#include <functional>

#include <nlohmann/json.hpp>

namespace standin {

// Connects to 127.0.0.1:%TUCKBOX_STANDIN_PORT% once; later calls reuse the line. False when
// there is no relay (the stand-in then behaves as a machine without the runtime).
bool open_link(std::function<void(const nlohmann::json&)> on_line);

void send_line(const nlohmann::json& line);

// Runs task later on the UI thread, from its message loop.
void post_task(std::function<void()> task);

}  // namespace standin
