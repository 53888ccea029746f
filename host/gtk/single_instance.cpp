/*
 * Keeps one running dock per user with a lock file and a Unix socket in the user's runtime folder.
 * claim_instance takes an exclusive non-blocking flock. The holder listens on the socket; each
 * incoming connection is read asynchronously into a small buffer, matched against "show\n" or
 * "quit\n", and handed to the callback set by listen_for_requests. A start that cannot take the
 * lock sends "show" instead, retrying every 100 ms. The channel owns both the lock descriptor and
 * the socket service, and its deleter releases them.
 */
#include "host/gtk/single_instance.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "host/shared/app_description.h"

namespace tuckbox::gtk {

// on_request is empty until listen_for_requests sets it; on_read checks it, so a request that
// arrives before then is dropped.
struct InstanceChannel {
  int lock = -1;
  GSocketService* service = nullptr;
  std::function<void(InstanceRequest)> on_request;
};

void InstanceChannelDeleter::operator()(InstanceChannel* channel) const {
  if (channel->service) {
    g_socket_service_stop(channel->service);
    g_socket_listener_close(G_SOCKET_LISTENER(channel->service));
    g_object_unref(channel->service);
  }
  if (channel->lock >= 0) close(channel->lock);  // releases the flock
  delete channel;
}

namespace {

std::filesystem::path channel_folder() {
  return std::filesystem::path(g_get_user_runtime_dir()) / std::string(app_identity().identifier);
}

struct Reading {
  InstanceChannel* channel;
  GSocketConnection* connection;
  // read_all stops at end of stream or after 16 bytes. A longer message fills the buffer, matches
  // neither text and is ignored.
  char buffer[16];
};

void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* reading = static_cast<Reading*>(data);
  gsize length = 0;  // up to the end of the stream: the sender closes after its one line
  // Errors are not looked at: length holds whatever arrived, so a failed or partial read simply
  // matches nothing.
  g_input_stream_read_all_finish(G_INPUT_STREAM(stream), result, &length, nullptr);
  const std::string_view text(reading->buffer, length);
  auto& on_request = reading->channel->on_request;
  if (on_request && text == "show\n") on_request(InstanceRequest::Show);
  if (on_request && text == "quit\n") on_request(InstanceRequest::Quit);
  g_object_unref(reading->connection);
  delete reading;
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer data) {
  // The service drops its own reference once this handler returns, so the extra reference keeps
  // the connection alive until on_read releases it with the Reading.
  auto* reading = new Reading{
      static_cast<InstanceChannel*>(data), G_SOCKET_CONNECTION(g_object_ref(connection)), {}};
  g_input_stream_read_all_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)),
                                reading->buffer, sizeof reading->buffer, G_PRIORITY_DEFAULT,
                                nullptr, on_read, reading);
  // TRUE marks the connection as handled.
  return TRUE;
}

}  // namespace

bool send_instance_request(InstanceRequest request) {
  const std::string path = (channel_folder() / "instance").string();
  GSocketClient* client = g_socket_client_new();
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  GSocketConnection* connection =
      g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
  bool sent = false;
  if (connection) {
    // Every request other than Show goes out as "quit".
    const std::string_view text = request == InstanceRequest::Show ? "show\n" : "quit\n";
    sent = g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)),
                                     text.data(), text.size(), nullptr, nullptr, nullptr) != FALSE;
    g_object_unref(connection);
  }
  g_object_unref(address);
  g_object_unref(client);
  return sent;
}

Result<InstanceChannelHandle> claim_instance() {
  const auto folder = channel_folder();
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return fail("could not claim the single-instance channel: " + std::string(strerror(errno)));
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    InstanceChannelHandle channel(new InstanceChannel{});
    channel->lock = open((folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (channel->lock < 0) {
      return fail("could not claim the single-instance channel: " + std::string(strerror(errno)));
    }
    if (flock(channel->lock, LOCK_EX | LOCK_NB) == 0) {
      // Ours: a socket left by a dock that ended without removing it goes first.
      const std::string path = (folder / "instance").string();
      // Binding fails when a file already exists at the path. The lock proves no live dock owns
      // it, so removing it is harmless.
      unlink(path.c_str());
      channel->service = g_socket_service_new();
      GSocketAddress* address = g_unix_socket_address_new(path.c_str());
      GError* error = nullptr;
      const gboolean added = g_socket_listener_add_address(
          G_SOCKET_LISTENER(channel->service), address, G_SOCKET_TYPE_STREAM,
          G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &error);
      g_object_unref(address);
      if (!added) {
        const std::string message = error->message;
        g_error_free(error);
        return fail("could not claim the single-instance channel: " + message);
      }
      // The raw pointer stays valid because the deleter stops and closes the service before the
      // channel is deleted.
      g_signal_connect(channel->service, "incoming", G_CALLBACK(on_incoming), channel.get());
      return channel;
    }
    // Resetting closes this attempt's descriptor, so each retry opens a fresh one and none
    // accumulate.
    channel.reset();
    // The lock is held: by a dock that answers, or by one still starting or already ending.
    if (send_instance_request(InstanceRequest::Show) ||
        std::chrono::steady_clock::now() >= deadline) {
      // The empty handle means either another dock took the "show", or ten seconds passed with
      // none answering. In both cases this start ends quietly.
      return InstanceChannelHandle();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

void listen_for_requests(InstanceChannel& channel,
                         std::function<void(InstanceRequest)> on_request) {
  channel.on_request = std::move(on_request);
}

}  // namespace tuckbox::gtk
