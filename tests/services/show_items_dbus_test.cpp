// Revealing an item asks the desktop's file manager over D-Bus. A private bus daemon and a
// stand-in file manager on it record the call.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/platform/process.h"
#include "tests/support/isolated_home.h"
#include "tests/support/recorded_programs.h"

namespace tuckbox {
namespace {

namespace fs = std::filesystem;

// The introspection data for ShowItems takes a string array and a string and returns nothing;
// on_call's "(as&s)" format must match these argument types.
constexpr const char* kInterface =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/>"
    "</method></interface></node>";

// The file manager's side: owns the well-known name and records what ShowItems receives.
class StandInFileManager {
 public:
  // The constructor blocks until serve() sets ready_, so serving() is settled once the object
  // exists. ready_ is set even when the connection fails, so this wait always ends.
  explicit StandInFileManager(const std::string& address) {
    ready_ = false;
    thread_ = std::thread([this, address] { serve(address); });
    std::unique_lock lock(mutex_);
    ready_changed_.wait(lock, [this] { return ready_; });
  }
  // Quitting loop_ makes g_main_loop_run in serve() return so that join() can finish. When
  // serving_ is false the loop never ran, and serve() returns by itself.
  ~StandInFileManager() {
    if (loop_ != nullptr) g_main_loop_quit(loop_);
    thread_.join();
  }

  bool serving() const { return serving_; }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  void serve(const std::string& address) {
    GMainContext* context = g_main_context_new();
    // The new context is made the thread default before the object is registered, so that incoming
    // calls are dispatched to this thread's loop and not to the test thread.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    // The message-bus flag performs the Hello handshake, which the connection needs before it can
    // ask the bus for a name.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus != nullptr) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
      static const GDBusInterfaceVTable vtable{&StandInFileManager::on_call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      GVariant* owned = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.FileManager1", 4u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      // serving_ only records that the bus answered RequestName; the reply code inside the answer
      // is not read.
      serving_ = owned != nullptr;
      if (owned != nullptr) g_variant_unref(owned);
      g_dbus_node_info_unref(node);
    }
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    ready_changed_.notify_all();
    if (serving_) g_main_loop_run(loop_);
    if (bus != nullptr) g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* manager = static_cast<StandInFileManager*>(self);
    GVariantIter* uris = nullptr;
    const gchar* startup_id = nullptr;
    // "&s" borrows the startup id from parameters without copying it. Each URI is copied into
    // shown_ under the mutex because shown() reads that vector from the test thread.
    g_variant_get(parameters, "(as&s)", &uris, &startup_id);
    const gchar* uri = nullptr;
    {
      std::lock_guard lock(manager->mutex_);
      while (g_variant_iter_next(uris, "&s", &uri)) manager->shown_.emplace_back(uri);
    }
    g_variant_iter_free(uris);
    // A null value sends an empty reply, which completes the caller's call because the method has
    // no out arguments.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_changed_;
  bool ready_ = false;
  bool serving_ = false;
  std::vector<std::string> shown_;
};

// A private session bus for the test, ended with it.
class PrivateBus {
 public:
  // The daemon prints its address, then its pid, each on its own line. If popen fails or no line
  // comes, address_ stays empty and the test skips.
  PrivateBus() {
    FILE* daemon =
        ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (daemon == nullptr) return;
    char line[512];
    if (std::fgets(line, sizeof line, daemon) != nullptr) address_ = line;
    if (std::fgets(line, sizeof line, daemon) != nullptr) pid_ = std::atoi(line);
    ::pclose(daemon);
    // fgets keeps the line end, which must not reach the address passed to GDBus and setenv.
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) {
      address_.pop_back();
    }
  }
  ~PrivateBus() {
    // --fork detaches the daemon, so pclose does not end it; it is stopped here by its pid.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  int pid_ = 0;
};

TEST(ShowItems, AsksTheFileManagerToShowTheItemSelected) {
  PrivateBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon is not available";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  StandInFileManager file_manager(bus.address());
  ASSERT_TRUE(file_manager.serving());

  const fs::path item = testing::fresh_folder("show") / "A Folder" / "item #1.txt";
  testing::write_file(item, "i");
  // No opener on PATH: success can only come from the file manager.
  const testing::ScopedPath no_programs({testing::fresh_folder("empty-bin")});
  Status shown = platform::start_detached({platform::LaunchKind::Reveal, item.string()});
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  ASSERT_TRUE(shown.ok()) << shown.error();

  // g_filename_to_uri percent-encodes the space and the '#', so the comparison also checks how the
  // item was encoded.
  gchar* uri = g_filename_to_uri(item.c_str(), nullptr, nullptr);
  EXPECT_EQ(file_manager.shown(), std::vector<std::string>{uri});
  g_free(uri);
}

}  // namespace
}  // namespace tuckbox
