#pragma once
// One dock per user. The first start holds an flock on "instance.lock" in
// $XDG_RUNTIME_DIR/com.velmora.tuckbox/ and listens on the Unix socket "instance" beside it; a
// later start connects, writes "show\n" and ends with status 0. "quit\n" ends the dock as the
// tray's "Exit" does.

#include <functional>
#include <memory>
#include <string>

#include "services/base/result.h"

namespace tuckbox::gtk {

enum class InstanceRequest { Show, Quit };

struct InstanceChannel;
struct InstanceChannelDeleter {
  void operator()(InstanceChannel* channel) const;
};
using InstanceChannelHandle = std::unique_ptr<InstanceChannel, InstanceChannelDeleter>;

// Claims the channel, listening at once. Empty when another instance holds it: that one has
// then been sent "show" (trying for up to ten seconds while it starts or ends).
Result<InstanceChannelHandle> claim_instance();

// Each request that arrives calls on_request from the main loop.
void listen_for_requests(InstanceChannel& channel, std::function<void(InstanceRequest)> on_request);

// Writes the request to the running instance's socket; false when none answers.
bool send_instance_request(InstanceRequest request);

}  // namespace tuckbox::gtk
