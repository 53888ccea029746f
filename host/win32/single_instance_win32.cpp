#include "host/win32/single_instance_win32.h"

#include "services/platform/platform.h"
#include "services/platform/wide_text_win32.h"
#include "tuckbox_version.h"

namespace tuckbox::win32 {

struct InstanceChannel {
  std::wstring name;
  HANDLE mutex = nullptr;
  HWND window = nullptr;
  ATOM window_class = 0;
  std::function<void(InstanceRequest)> on_request;
};

namespace {

void close_channel(InstanceChannel* channel) {
  if (!channel) return;
  if (channel->window) DestroyWindow(channel->window);
  if (channel->window_class) UnregisterClassW(channel->name.c_str(), GetModuleHandleW(nullptr));
  if (channel->mutex) CloseHandle(channel->mutex);
  delete channel;
}

LRESULT CALLBACK channel_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == TUCKBOX_INSTANCE_MESSAGE) {
    auto* channel = reinterpret_cast<InstanceChannel*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto request = static_cast<InstanceRequest>(wparam);
    if (channel && channel->on_request &&
        (request == InstanceRequest::Show || request == InstanceRequest::Quit)) {
      channel->on_request(request);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

std::wstring default_instance_name() {
  return platform::wide_from_utf8(TUCKBOX_IDENTIFIER) + L".instance";
}

Result<InstanceChannelHandle> claim_instance(const std::wstring& name) {
  // A dock that is ending still holds the mutex for a moment, without its window: keep trying
  // both until one of them answers.
  const ULONGLONG until = GetTickCount64() + 10000;
  for (;;) {
    InstanceChannelHandle channel(new InstanceChannel{}, close_channel);
    channel->name = name;
    channel->mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
    const DWORD error = GetLastError();
    if (channel->mutex && error != ERROR_ALREADY_EXISTS) return channel;
    // Another user's instance in this session gives "access denied": it is not ours to show,
    // but neither may this one run beside it under the same name.
    if (!channel->mutex && error != ERROR_ACCESS_DENIED) {
      return fail("could not claim the single-instance channel: " +
                  platform::system_error_text(static_cast<int>(error)));
    }
    channel.reset();
    if (send_instance_request(name, InstanceRequest::Show, 0) || GetTickCount64() >= until) {
      return InstanceChannelHandle(nullptr, close_channel);
    }
    Sleep(100);
  }
}

bool instance_claimed(const InstanceChannelHandle& channel) { return channel != nullptr; }

Status listen_for_requests(InstanceChannel& channel,
                           std::function<void(InstanceRequest)> on_request) {
  channel.on_request = std::move(on_request);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = channel_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = channel.name.c_str();
  channel.window_class = RegisterClassExW(&window_class);
  if (!channel.window_class) {
    return fail("could not open the single-instance channel: " +
                platform::system_error_text(platform::last_error_code()));
  }
  // A hidden top-level window (not message-only): FindWindow, and so the installer, see it.
  channel.window = CreateWindowExW(WS_EX_TOOLWINDOW, channel.name.c_str(), L"Tuckbox", WS_POPUP, 0,
                                   0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), &channel);
  if (!channel.window) {
    return fail("could not open the single-instance channel: " +
                platform::system_error_text(platform::last_error_code()));
  }
  return success();
}

bool send_instance_request(const std::wstring& name, InstanceRequest request, DWORD wait_ms) {
  const ULONGLONG until = GetTickCount64() + wait_ms;
  for (;;) {
    if (HWND window = FindWindowW(name.c_str(), nullptr)) {
      // This process was just started by the user and may bring a window forward; it passes
      // that right on to the running one.
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner) AllowSetForegroundWindow(owner);
      return PostMessageW(window, TUCKBOX_INSTANCE_MESSAGE, static_cast<WPARAM>(request), 0) !=
             FALSE;
    }
    if (GetTickCount64() >= until) return false;
    Sleep(100);
  }
}

}  // namespace tuckbox::win32
