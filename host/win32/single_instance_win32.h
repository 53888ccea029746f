#pragma once
// One dock per user session. The first start owns a named mutex (Local\<name>, so per session)
// and, once its main window exists, a hidden top-level window whose class is <name>; a later
// start finds that window, posts it "show" and ends with status 0. The installer posts "quit"
// the same way before it replaces or removes the program, and waits for the process to end.
//
// The request is TUCKBOX_INSTANCE_MESSAGE with wParam 1 (show) or 2 (quit).

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "services/base/result.h"

namespace tuckbox::win32 {

enum class InstanceRequest : WPARAM { Show = 1, Quit = 2 };

// The channel's name for the released program: the bundle identifier + ".instance".
std::wstring default_instance_name();

struct InstanceChannel;
using InstanceChannelHandle = std::unique_ptr<InstanceChannel, void (*)(InstanceChannel*)>;

// Claims the session's channel. Empty when another instance holds it: that one has then been
// sent "show" (trying for up to ten seconds while it starts or ends).
Result<InstanceChannelHandle> claim_instance(const std::wstring& name);
bool instance_claimed(const InstanceChannelHandle& channel);

// Opens the channel's window; each request that arrives calls on_request on this thread.
Status listen_for_requests(InstanceChannel& channel,
                           std::function<void(InstanceRequest)> on_request);

// Finds the running instance's window (up to wait_ms while it starts) and posts the request;
// false when none was found.
bool send_instance_request(const std::wstring& name, InstanceRequest request, DWORD wait_ms);

}  // namespace tuckbox::win32
