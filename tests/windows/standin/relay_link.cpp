/*
 * Connects over TCP to a loopback port named by TUCKBOX_STANDIN_PORT and exchanges newline-ended
 * JSON lines with it. A detached reader thread parses each incoming line and queues a call of the
 * callback through post_task. The message-only window, created on the thread that calls open_link,
 * runs those calls on that thread. post_task and send_line share one mutex, so queueing and
 * writing never interleave. open_link must come before the other calls, and the thread that called
 * it needs a message loop.
 */
#include "relay_link.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace standin {
namespace {

// Each post of this message runs at most one queued task.
constexpr UINT kRunTasks = WM_APP + 1;

struct Link {
  SOCKET socket = INVALID_SOCKET;
  HWND window = nullptr;  // a message-only window of the UI thread
  std::function<void(const nlohmann::json&)> on_line;
  std::mutex mutex;  // guards tasks and sending
  std::deque<std::function<void()>> tasks;
};

Link& link() {
  static Link* instance = new Link;  // lives as long as the process: the reader thread uses it
  return *instance;
}

// Queued work runs one task per turn of the message loop: a task that opens a modal loop
// cannot make the next one run inside it.
LRESULT CALLBACK link_window(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != kRunTasks) return DefWindowProcW(window, message, w, l);
  std::function<void()> task;
  {
    std::lock_guard lock(link().mutex);
    if (link().tasks.empty()) return 0;
    task = std::move(link().tasks.front());
    link().tasks.pop_front();
  }
  // Runs outside the lock, so the task may itself call post_task or send_line.
  task();
  return 0;
}

void read_lines() {
  std::string buffer;
  char chunk[65536];
  for (;;) {
    // Blocks until data arrives; zero (peer closed) or an error ends the loop.
    const int got = recv(link().socket, chunk, sizeof chunk, 0);
    if (got <= 0) break;
    buffer.append(chunk, static_cast<size_t>(got));
    // A partial line waits in buffer for its newline, e.g. chunk {"a":1}\n{"b gives one line and
    // keeps {"b.
    for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      // Without exceptions, a malformed line is only marked discarded and skipped.
      auto parsed = nlohmann::json::parse(line, nullptr, false);
      if (parsed.is_discarded()) continue;
      post_task([parsed] { link().on_line(parsed); });
    }
  }
  // The relay is gone: for the program that is the browser process ending.
  post_task([] { link().on_line(nlohmann::json{{"ev", "relayClosed"}}); });
}

}  // namespace

bool open_link(std::function<void(const nlohmann::json&)> on_line) {
  Link& l = link();
  // A second call keeps the first callback.
  if (l.socket != INVALID_SOCKET) return true;
  char port[16] = {};
  if (!GetEnvironmentVariableA("TUCKBOX_STANDIN_PORT", port, sizeof port)) return false;
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(atoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return false;
  }
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = link_window;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"TuckboxStandInLink";
  RegisterClassW(&window_class);
  l.window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, window_class.hInstance, nullptr);
  l.socket = s;
  l.on_line = std::move(on_line);
  std::thread(read_lines).detach();
  return true;
}

void send_line(const nlohmann::json& line) {
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard lock(link().mutex);
  for (size_t sent = 0; sent < text.size();) {
    const int n = send(link().socket, text.data() + sent, static_cast<int>(text.size() - sent), 0);
    // On a failed send the rest of the line is dropped.
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void post_task(std::function<void()> task) {
  {
    std::lock_guard lock(link().mutex);
    link().tasks.push_back(std::move(task));
  }
  // One post per task matches link_window running one task per message.
  PostMessageW(link().window, kRunTasks, 0, 0);
}

}  // namespace standin
