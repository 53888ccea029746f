// An item dragged out of the real window to another program (a small GTK drop target of the
// test's own) arrives there as a copy or a link of its file URI or web address; the stored file
// stays in storage.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell_session.h"

namespace tuckbox::gtk::testing {
namespace {

namespace fs = std::filesystem;

// The drop target at the top left corner of the screen, outside the centred window.
class DropTarget {
 public:
  DropTarget() {
    GError* error = nullptr;
    GSubprocessLauncher* launcher = new_launcher(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_setenv(launcher, "DISPLAY", virtual_display().c_str(), TRUE);
    process_ = g_subprocess_launcher_spawn(launcher, &error, TUCKBOX_DROP_TARGET, nullptr);
    g_object_unref(launcher);
    if (!process_) throw std::runtime_error(error->message);
    output_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    ready_ = line() == "ready";
  }
  ~DropTarget() {
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(output_);
    g_object_unref(process_);
  }
  bool ready() const { return ready_; }
  // The lines of the next drop, up to its "end".
  std::vector<std::string> drop() {
    std::vector<std::string> lines;
    for (std::string next = line(); !next.empty() && next != "end"; next = line())
      lines.push_back(next);
    return lines;
  }

 private:
  std::string line() {
    gchar* text = g_data_input_stream_read_line(output_, nullptr, nullptr, nullptr);
    std::string result = text ? text : "";
    g_free(text);
    return result;
  }
  GSubprocess* process_ = nullptr;
  GDataInputStream* output_ = nullptr;
  bool ready_ = false;
};

TEST(ShellDragOut, ItemsGoToAnotherProgramAsACopyOrALinkAndStayInStorage) {
  ShellSession session;
  std::ifstream config_file(session.config_file());
  const auto config = nlohmann::json::parse(config_file, nullptr, false);
  ASSERT_TRUE(config.is_object());
  const fs::path stored =
      fs::path(config["settings"]["storageDir"].get<std::string>()) / "Files" / "report 📄.txt";
  fs::create_directories(stored.parent_path());
  std::ofstream(stored) << "quarterly figures";
  // The dock takes the hand-made file in with a sync; then its card is on the screen.
  const auto card = nlohmann::json::parse(session.value(
      "[...document.querySelectorAll('.group')].find(g => g.textContent.includes('Files')).click();"
      " document.getElementById('syncTopBtn').click();"
      " let card = null;"
      " for (let i = 0; i < 200 && !card; i++) { await new Promise(r => setTimeout(r, 25));"
      "   card = [...document.querySelectorAll('.item')].find(e => "
      "e.textContent.includes('report'));"
      " }"
      " const b = card.getBoundingClientRect();"
      " return {x: Math.round(b.x + b.width / 2), y: Math.round(b.y + b.height / 2)}"));

  DropTarget target;
  ASSERT_TRUE(target.ready());
  const std::string window = run_on_display({"xdotool", "search", "--onlyvisible", "--name",
                                             "^Tuckbox$", "getwindowgeometry", "--shell"});
  const auto field = [&](const std::string& key) {
    const auto at = window.find(key + "=");
    return at == std::string::npos ? -1 : std::stoi(window.substr(at + key.size() + 1));
  };
  const int card_x = field("X") + card["x"].get<int>();
  const int card_y = field("Y") + card["y"].get<int>();
  ASSERT_GT(card_x, 200);

  // Presses on the card and carries it out of the window onto the target, letting go there.
  // Out of the window the page asks for the drag out itself; `ask` asks instead, with the
  // button held, for an item of another category.
  const auto drag_out = [&](const std::string& ask) {
    run_on_display({"xdotool", "mousemove", std::to_string(card_x), std::to_string(card_y), "sleep",
                    "0.2", "mousedown", "1", "sleep", "0.2"});
    std::string asked = "RESULT null";
    if (!ask.empty()) {
      asked = session.script("return await tuckboxShell.invoke('start_drag_out', {target: " +
                             nlohmann::json(ask).dump() + "})");
    }
    std::vector<std::string> command{"xdotool"};
    for (int step = 1; step <= 10; ++step) {
      for (const std::string& part :
           {std::string("mousemove"), std::to_string(card_x + (70 - card_x) * step / 10),
            std::to_string(card_y + (60 - card_y) * step / 10), std::string("sleep"),
            std::string("0.05")})
        command.push_back(part);
    }
    run_on_display(command);
    // On a busy machine the page may ask only now: the drag then begins here and needs a few
    // more moves to find the target.
    if (ask.empty()) {
      session.value(
          "for (let i = 0; i < 200 && !document.getElementById('statusText').textContent"
          ".startsWith('Drop onto'); i++) await new Promise(r => setTimeout(r, 25)); return 0");
    }
    run_on_display({"xdotool", "mousemove", "74",      "64",  "sleep",     "0.2", "mousemove",
                    "72",      "62",        "sleep",   "0.2", "mousemove", "70",  "60",
                    "sleep",   "0.3",       "mouseup", "1",   "sleep",     "0.3"});
    return asked;
  };

  drag_out("");
  // Read only once the page has handed the item over: the target's answer would never come.
  ASSERT_EQ(session.value("return document.getElementById('statusText').textContent"),
            "\"Drop onto another program to give it a copy or a link; the item stays here.\"");
  // Offered as copy or link only; the target, which would take a move, copies.
  gchar* uri = g_filename_to_uri(stored.c_str(), nullptr, nullptr);
  EXPECT_EQ(target.drop(),
            (std::vector<std::string>{"drop copy,link copy", std::string("uri ") + uri}));
  g_free(uri);
  EXPECT_TRUE(fs::exists(stored));
  gchar* saved = nullptr;
  ASSERT_TRUE(g_file_get_contents(session.config_file().c_str(), &saved, nullptr, nullptr));
  EXPECT_NE(std::string(saved).find("report 📄.txt"), std::string::npos);  // still an item
  g_free(saved);

  // A web item goes as its address (asked for with the card of the file under the pointer:
  // the page would move that file, the host drags what it was asked for).
  const std::string address = config["groups"][3]["items"][0]["target"].get<std::string>();
  ASSERT_EQ(address.rfind("https://", 0), 0u) << address;
  ASSERT_EQ(drag_out(address), "RESULT null");
  EXPECT_EQ(target.drop(), (std::vector<std::string>{"drop copy,link copy", "uri " + address}));

  // With no button held nothing starts: a drag would hang on the pointer.
  EXPECT_EQ(session.script("return await tuckboxShell.invoke('start_drag_out', {target: " +
                           nlohmann::json(address).dump() + "})"),
            "ERROR Could not start drag out: the primary button is not pressed");
}

}  // namespace
}  // namespace tuckbox::gtk::testing
