// The real program in a virtual X server: start-up, the served document, the permission set,
// and a file dropped from another program.
#include <gio/gunixsocketaddress.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell_session.h"
#include "tuckbox_version.h"

namespace tuckbox::gtk::testing {
namespace {

namespace fs = std::filesystem;

TEST(ShellWindow, StartsRendersTheDocumentAndSavesTheDefaultConfig) {
  ShellSession session;
  EXPECT_EQ(session.value("return document.title"), "\"Tuckbox\"");
  EXPECT_EQ(session.value("return location.href"), "\"tuckbox://localhost/index.html\"");
  EXPECT_EQ(session.value("return tuckboxShell.platform"), "\"linux\"");
  EXPECT_EQ(session.value("return await tuckboxShell.invoke('plugin:app|version')"),
            "\"" TUCKBOX_VERSION "\"");
  // The stylesheet and the module script were served: the page is styled and rendered.
  EXPECT_EQ(session.value("return getComputedStyle(document.body).margin === '0px' || "
                          "document.styleSheets.length > 0"),
            "true");

  ASSERT_TRUE(fs::exists(session.config_file())) << session.config_file();
  std::ifstream file(session.config_file());
  const auto config = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(config.is_object());
  ASSERT_EQ(config["groups"].size(), 5u);
  std::vector<std::string> names;
  for (const auto& group : config["groups"]) names.push_back(group["name"].get<std::string>());
  EXPECT_EQ(names, (std::vector<std::string>{"System", "Files", "Apps", "Web", "Projects"}));
  const auto storage = config["settings"]["storageDir"].get<std::string>();
  EXPECT_EQ(fs::path(storage).filename(), "Tuckbox_Storage");
  EXPECT_EQ(storage.rfind(session.home().string(), 0), 0u) << storage;
}

TEST(ShellWindow, ScreenShowsTheRenderedDock) {
  ShellSession session;
  const fs::path shot = session.home() / "screen.png";
  // The page reports its first render before the window's pixels reach the X server.
  int colours = 0;
  for (int attempt = 0; attempt < 20 && colours <= 200; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    run_on_display({"import", "-window", "root", shot.string()});
    const std::string counted = run_on_display({"identify", "-format", "%k", shot.string()});
    colours = counted.empty() ? 0 : std::stoi(counted);
  }
  EXPECT_GT(colours, 200) << "an empty or blank window has few colours";
}

TEST(ShellWindow, WindowIsFramelessCentredAndOfTheGivenSize) {
  ShellSession session;
  const std::string geometry = run_on_display({"xdotool", "search", "--onlyvisible", "--name",
                                               "^Tuckbox$", "getwindowgeometry", "--shell"});
  // 1280x800 screen, 990x598 window, no frame added around it.
  EXPECT_NE(geometry.find("WIDTH=990"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=598"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("X=145"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("Y=101"), std::string::npos) << geometry;
  EXPECT_EQ(session.value("return await tuckboxShell.invoke('plugin:window|is_decorated')"),
            "false");
  // WebKit's reply channel does not keep the order of an object's keys: compare the values.
  EXPECT_EQ(nlohmann::json::parse(
                session.value("return await tuckboxShell.invoke('plugin:window|inner_size')")),
            nlohmann::json::parse(R"({"width":990,"height":598})"));
}

TEST(ShellWindow, BuiltinsFollowThePermissionSetAndCommandsReachTheBridge) {
  ShellSession session;
  const auto outcome = [&](const std::string& call) {
    return session.value("return await " + call +
                         ".then(v => ['resolved', v], e => ['rejected', e])");
  };
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:window|maximize')"),
            R"(["rejected","Command plugin:window|maximize not allowed by ACL"])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:link|open_url', {url: 'https://example.com'})"),
            R"(["rejected","Command plugin:link|open_url not allowed by ACL"])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('frobnicate')"),
            R"(["rejected","Command frobnicate not found"])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:window|scale_factor')"), R"(["resolved",1])");
  // No button is held: a move drag must not start and follow the pointer afterwards.
  EXPECT_EQ(outcome("tuckboxShell.window.startDragging()"),
            R"(["rejected","the primary button is not pressed"])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('start_window_drag')"),
            R"(["rejected","Could not start window drag: the primary button is not pressed"])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('set_always_on_top', {enabled: 'true'})")
                .rfind(R"(["rejected","invalid args)", 0),
            0u);
  EXPECT_EQ(outcome("tuckboxShell.invoke('set_always_on_top', {enabled: true})"),
            R"(["resolved",null])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:window|is_always_on_top')"),
            R"(["resolved",true])");

  // Hiding keeps the document alive; showing brings the same document back.
  EXPECT_EQ(session.value("window.__marker = 42; return await tuckboxShell.invoke('hide_window')"),
            "null");
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:window|is_visible')"), R"(["resolved",false])");
  EXPECT_EQ(outcome("tuckboxShell.invoke('plugin:window|show')"), R"(["resolved",null])");
  EXPECT_EQ(session.value(
                "return [await tuckboxShell.invoke('plugin:window|is_visible'), window.__marker]"),
            "[true,42]");
}

TEST(ShellWindow, APageFromElsewhereCannotUseTheHost) {
  ShellSession session;
  session.script("setTimeout(() => location.assign('about:blank'), 0); return 0");
  std::string where;
  for (int attempt = 0; attempt < 40 && where != "\"about:blank\""; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    where = session.value("return location.href");
  }
  ASSERT_EQ(where, "\"about:blank\"");
  EXPECT_EQ(session.value("return await window.webkit.messageHandlers.tuckbox"
                          ".postMessage({command: 'load_config', args: {}}).then(v => ['resolved', "
                          "v], e => ['rejected', e.message])"),
            R"(["rejected","this page may not use the Tuckbox host"])");
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A tray host for the tray test, at the bottom right corner of the screen.
class TrayHost {
 public:
  TrayHost() {
    GSubprocessLauncher* launcher = new_launcher(static_cast<GSubprocessFlags>(
        G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    g_subprocess_launcher_setenv(launcher, "DISPLAY", virtual_display().c_str(), TRUE);
    process_ = g_subprocess_launcher_spawn(
        launcher, nullptr, "trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
        "--width", "64", "--heighttype", "pixel", "--height", "32", nullptr);
    g_object_unref(launcher);
  }
  ~TrayHost() {
    if (!process_) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    g_object_unref(process_);
  }
  bool started() const { return process_ != nullptr; }

 private:
  GSubprocess* process_ = nullptr;
};

// The centre of the program's icon inside the tray host, from the window tree; {-1, -1} if absent.
std::pair<int, int> tray_icon_centre() {
  const std::string tree = run_on_display({"xwininfo", "-root", "-tree"});
  // An embedded icon is a small "Tuckbox" window: ... "Tuckbox": (...)  32x30+0+0  +1246+769
  const std::regex icon(R"re("Tuckbox": \([^)]*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(\d+)\+(\d+))re");
  for (auto it = std::sregex_iterator(tree.begin(), tree.end(), icon); it != std::sregex_iterator();
       ++it) {
    const int width = std::stoi((*it)[1]);
    const int height = std::stoi((*it)[2]);
    if (width > 64 || height > 64) continue;  // the main window, not the icon
    const int x = std::stoi((*it)[3]);
    const int y = std::stoi((*it)[4]);
    if (x < 1000 || y < 700) continue;  // GTK's hidden 10x10 leader window sits at the top left
    return {x + width / 2, y + height / 2};
  }
  return {-1, -1};
}

Rect window_rect() {
  const std::string shell = run_on_display({"xdotool", "search", "--onlyvisible", "--name",
                                            "^Tuckbox$", "getwindowgeometry", "--shell"});
  Rect rect;
  std::smatch match;
  for (auto [key, field] : {std::pair{"X", &rect.x},
                            {"Y", &rect.y},
                            {"WIDTH", &rect.width},
                            {"HEIGHT", &rect.height}}) {
    if (std::regex_search(shell, match, std::regex(std::string("\\b") + key + "=(\\d+)")))
      *field = std::stoi(match[1]);
  }
  return rect;
}

TEST(ShellWindow, TrayIconShowsTheWindowAndItsMenuEndsTheProgram) {
  TrayHost tray;
  ASSERT_TRUE(tray.started());
  ShellSession session;
  std::pair<int, int> icon{-1, -1};
  for (int attempt = 0; attempt < 40 && icon.first < 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    icon = tray_icon_centre();
  }
  ASSERT_GE(icon.first, 0) << "the icon did not appear in the tray";
  const std::string x = std::to_string(icon.first);
  const std::string y = std::to_string(icon.second);
  const auto visible = [&] { return session.window_state()["visible"].dump(); };
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(500)); };

  EXPECT_EQ(session.value("window.__marker = 7; return await tuckboxShell.invoke('hide_window')"),
            "null");
  EXPECT_EQ(visible(), "false");
  run_on_display({"xdotool", "mousemove", x, y, "click", "3"});  // right click: the menu only
  settle();
  EXPECT_EQ(visible(), "false");
  run_on_display({"xdotool", "key", "Escape"});
  settle();
  run_on_display(
      {"xdotool", "mousemove", x, y, "click", "1"});  // left click: the window and the menu
  settle();
  EXPECT_EQ(visible(), "true");
  EXPECT_EQ(session.value("return window.__marker"), "7") << "the same document, not a reload";
  run_on_display({"xdotool", "key", "Escape"});
  settle();

  // "Exit", the last entry of the menu, ends the program with status 0.
  run_on_display({"xdotool", "mousemove", x, y, "click", "3"});
  settle();
  run_on_display({"xdotool", "key", "Up", "Return"});
  settle();
  EXPECT_EQ(session.script("return 1").rfind("ERROR", 0), 0u) << "the program still answers";
  EXPECT_EQ(session.finish(), 0);
}

// A stand-in for another program to drag from, at the top left corner of the screen (outside
// the centred window), offering files or, with "--link", a browser's link.
class DragSource {
 public:
  explicit DragSource(const std::vector<std::string>& arguments) {
    GSubprocessLauncher* launcher = new_launcher(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
    g_subprocess_launcher_setenv(launcher, "DISPLAY", virtual_display().c_str(), TRUE);
    std::vector<const char*> argv{TUCKBOX_DRAG_SOURCE};
    for (const auto& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
    g_object_unref(launcher);
    if (!process_) return;
    output_ = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
    gchar* line = g_data_input_stream_read_line(output_, nullptr, nullptr, nullptr);
    ready_ = line && std::string_view(line) == "ready";
    g_free(line);
  }
  ~DragSource() {
    if (!process_) return;
    g_subprocess_force_exit(process_);
    g_subprocess_wait(process_, nullptr, nullptr);
    if (output_) g_object_unref(output_);
    g_object_unref(process_);
  }
  DragSource(const DragSource&) = delete;
  DragSource& operator=(const DragSource&) = delete;
  bool ready() const { return ready_; }

 private:
  GSubprocess* process_ = nullptr;
  GDataInputStream* output_ = nullptr;
  bool ready_ = false;
};

// Presses on the drag source, moves in steps through the given points, releases at the last one.
void drag(const std::vector<std::pair<int, int>>& points) {
  std::vector<std::string> command = {"xdotool", "mousemove", "60",        "50",
                                      "sleep",   "0.2",       "mousedown", "1"};
  std::pair<int, int> from{60, 50};
  for (const auto& to : points) {
    for (int step = 1; step <= 8; ++step) {
      for (const auto& part : {std::string("mousemove"),
                               std::to_string(from.first + (to.first - from.first) * step / 8),
                               std::to_string(from.second + (to.second - from.second) * step / 8),
                               std::string("sleep"), std::string("0.05")}) {
        command.push_back(part);
      }
    }
    from = to;
  }
  // The drop takes the last position the drag reported: on a busy machine a late one from the
  // way there, unless the pointer lingers and moves again at the target.
  const std::string x = std::to_string(from.first);
  const std::string y = std::to_string(from.second);
  for (const std::string& part :
       {std::string("sleep"), std::string("0.3"), std::string("mousemove"),
        std::to_string(from.first + 1), y, std::string("sleep"), std::string("0.3"),
        std::string("mousemove"), x, y})
    command.push_back(part);
  for (const char* part : {"sleep", "0.5", "mouseup", "1", "sleep", "0.5"}) command.push_back(part);
  run_on_display(command);
}

TEST(ShellWindow, FilesDroppedFromAnotherProgramLandInTheCategoryUnderThePointer) {
  ShellSession session;
  const fs::path desktop = session.home() / "Desktop";
  fs::create_directories(desktop);
  const fs::path report = desktop / "report.txt";
  const fs::path photo = desktop / "fotó 📷.txt";  // non-ASCII and outside the BMP
  std::ofstream(report) << "report";
  std::ofstream(photo) << "photo";

  const auto target = nlohmann::json::parse(
      session.value("const b = [...document.querySelectorAll('.group')].find(g => "
                    "g.textContent.includes('Projects'))"
                    ".getBoundingClientRect(); return {x: Math.round(b.x + b.width / 2), y: "
                    "Math.round(b.y + b.height / 2)}"));
  const Rect window = window_rect();
  ASSERT_EQ(window.width, 990);
  const int to_x = window.x + target["x"].get<int>();
  const int to_y = window.y + target["y"].get<int>();

  DragSource source({report.string(), photo.string()});
  ASSERT_TRUE(source.ready());

  session.value(
      "window.__dropped = []; window.__dragging = []; window.__domDrops = 0;"
      " document.addEventListener('drop', () => __domDrops++, true);"
      " await tuckboxShell.listen('tuckbox-files-dropped', e => __dropped.push(e.payload));"
      " await tuckboxShell.listen('tuckbox-files-dragging', e => __dragging.push(e.payload));"
      " return 0");

  // Into the window and out again: dragging true, then one false; no drop.
  drag({{to_x, to_y}, {60, 50}});
  EXPECT_EQ(session.value("return [__dragging[0], __dragging.indexOf(false) === "
                          "__dragging.length - 1, __dropped.length]"),
            "[true,true,0]");

  drag({{to_x, to_y}});
  const std::string items = session.value(
      "for (let i = 0; i < 200 && document.querySelectorAll('.item').length < 2; i++)"
      " await new Promise(r => setTimeout(r, 25));"
      " await new Promise(r => setTimeout(r, 300));"  // a second report of the same drop would show
                                                      // by now
      " return [...document.querySelectorAll('.item')].map(e => e.textContent)");

  // One report of the drop, at the pointer in physical pixels (scale 1 here); the shell claims
  // the files, so the engine hands the page no drop of its own.
  EXPECT_EQ(nlohmann::json::parse(session.value("return __dropped")),
            nlohmann::json::array(
                {{{"paths", {report.string(), photo.string()}},
                  {"position", {{"x", target["x"].get<int>()}, {"y", target["y"].get<int>()}}}}}));
  EXPECT_EQ(session.value("return __domDrops"), "0");
  std::ifstream config_file(session.config_file());
  const auto config = nlohmann::json::parse(config_file, nullptr, false);
  ASSERT_TRUE(config.is_object());
  const fs::path stored =
      fs::path(config["settings"]["storageDir"].get<std::string>()) / "Projects";
  const auto shown = nlohmann::json::parse(items);
  ASSERT_EQ(shown.size(), 2u) << items;  // each file once, in the dropped-on category
  EXPECT_NE(shown[0].get<std::string>().find("report.txt"), std::string::npos) << items;
  EXPECT_NE(shown[1].get<std::string>().find("fotó 📷.txt"), std::string::npos) << items;
  EXPECT_TRUE(fs::exists(stored / "report.txt"));
  EXPECT_TRUE(fs::exists(stored / "fotó 📷.txt"));
  EXPECT_FALSE(fs::exists(report));
  EXPECT_FALSE(fs::exists(photo));
}

// Only files are the shell's: a link dragged from a browser goes to the page's own drop
// handling, as the engine delivers it, and the host reports nothing.
TEST(ShellWindow, ALinkDraggedFromABrowserReachesThePagesOwnDropHandling) {
  ShellSession session;
  DragSource source({"--link", "https://example.com/notes"});
  ASSERT_TRUE(source.ready());
  session.value(
      "window.__host = []; window.__page = [];"
      " for (const type of ['dragenter', 'dragover'])"
      "   document.addEventListener(type, e => e.preventDefault(), true);"
      " document.addEventListener('drop', e => { e.preventDefault();"
      "   __page.push(e.dataTransfer.getData('text/plain')); }, true);"
      " await tuckboxShell.listen('tuckbox-files-dropped', e => __host.push(e.payload));"
      " await tuckboxShell.listen('tuckbox-files-dragging', e => __host.push(e.payload));"
      " return 0");
  const Rect window = window_rect();
  drag({{window.x + window.width / 2, window.y + window.height / 2}});
  const std::string seen = session.value(
      "for (let i = 0; i < 40 && __page.length === 0; i++)"
      " await new Promise(r => setTimeout(r, 25));"
      " return [__page, __host]");
  EXPECT_EQ(seen, R"([["https://example.com/notes"],[]])");
}

// One dock per user: a second start shows the running one and ends with 0; "quit" through the
// same channel ends the dock as the tray's "Exit" does.
// The same home again, for a second start of the program.
std::vector<std::pair<std::string, std::string>> same_home(const fs::path& home) {
  return {{"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / "config").string()},
          {"XDG_DATA_HOME", (home / "data").string()},
          {"XDG_CACHE_HOME", (home / "cache").string()},
          {"XDG_RUNTIME_DIR", (home / "runtime").string()}};
}

std::string window_geometry() {
  return run_on_display({"xdotool", "search", "--onlyvisible", "--name", "^Tuckbox$",
                         "getwindowgeometry", "--shell"});
}

TEST(ShellWindow, ComesBackWhereItWasLeftAcrossARestartAndIgnoresAnAbsurdRecord) {
  ShellSession first;
  std::string window =
      run_on_display({"xdotool", "search", "--onlyvisible", "--name", "^Tuckbox$"});
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());
  // No window manager runs, so the X server moves and sizes it at once, as a user's drag would.
  run_on_display({"xdotool", "windowsize", window, "820", "500"});
  run_on_display({"xdotool", "windowmove", window, "40", "60"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(first.finish(), 0);
  const fs::path record = first.config_file().parent_path() / "window-place.json";
  ASSERT_TRUE(fs::exists(record));
  std::ifstream record_file(record);
  EXPECT_EQ(nlohmann::json::parse(record_file, nullptr, false).value("x", -1), 40);
  std::ifstream config_file(first.config_file());
  const std::string config = nlohmann::json::parse(config_file, nullptr, false).dump();
  // Keys, not numbers: the temporary home's name may hold any digits.
  for (const char* key : {"\"width\"", "\"height\"", "\"x\"", "\"y\""}) {
    EXPECT_EQ(config.find(key), std::string::npos) << key << ": the place is not in the config";
  }

  {
    ShellSession second(same_home(first.home()));
    const std::string geometry = window_geometry();
    for (const char* part : {"X=40\n", "Y=60\n", "WIDTH=820\n", "HEIGHT=500\n"}) {
      EXPECT_NE(geometry.find(part), std::string::npos) << part << " in " << geometry;
    }
  }

  std::ofstream(record) << R"({"x": 40, "y": 60, "width": -3, "height": 500})";
  ShellSession third(same_home(first.home()));
  const std::string geometry = window_geometry();
  for (const char* part : {"X=145\n", "Y=101\n", "WIDTH=990\n", "HEIGHT=598\n"}) {
    EXPECT_NE(geometry.find(part), std::string::npos) << part << " in " << geometry;
  }
}

// A press within the resize strip and a drag, as a user's pointer makes them.
void drag_on_display(int x, int y, int dx, int dy) {
  run_on_display({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
  for (int step = 1; step <= 5; ++step) {
    run_on_display({"xdotool", "mousemove", std::to_string(x + dx * step / 5),
                    std::to_string(y + dy * step / 5)});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  run_on_display({"xdotool", "mouseup", "1"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

TEST(ShellWindow, ResizesFromItsEdgesAndCornersButNotFromInside) {
  ShellSession session;  // 990x598 at 145,101 (centred on the test screen)
  drag_on_display(145 + 990 - 2, 101 + 598 - 2, 60, 40);  // the bottom right corner
  std::string geometry = window_geometry();
  for (const char* part : {"X=145\n", "Y=101\n", "WIDTH=1050\n", "HEIGHT=638\n"}) {
    EXPECT_NE(geometry.find(part), std::string::npos) << part << " in " << geometry;
  }
  drag_on_display(145 + 1, 400, 50, 0);  // the left edge: narrower, its right edge stays
  geometry = window_geometry();
  for (const char* part : {"X=195\n", "WIDTH=1000\n", "HEIGHT=638\n"}) {
    EXPECT_NE(geometry.find(part), std::string::npos) << part << " in " << geometry;
  }
  drag_on_display(195 + 20, 101 + 300, 50, 50);  // inside: the page's, the window stays
  EXPECT_EQ(window_geometry(), geometry);
}

TEST(ShellWindow, StartedFromTheLoginEntryItWaitsHiddenWithItsDocumentReady) {
  ShellSession session({}, {"--hidden"});  // the argument the login entry adds
  EXPECT_EQ(session.value("return await tuckboxShell.invoke('plugin:window|is_visible')"), "false");
  EXPECT_EQ(run_on_display({"xdotool", "search", "--onlyvisible", "--name", "^Tuckbox$"}), "");
  EXPECT_TRUE(std::filesystem::exists(session.config_file()))
      << "the document started all the same";
  EXPECT_EQ(session.finish(), 0);
}

TEST(ShellWindow, ASecondStartShowsTheRunningDockAndEndsAndQuitThroughTheSameChannelEndsIt) {
  ShellSession session;
  EXPECT_EQ(session.value("return await tuckboxShell.invoke('hide_window')"), "null");
  EXPECT_EQ(session.window_state()["visible"], false);

  GSubprocessLauncher* launcher = new_launcher(G_SUBPROCESS_FLAGS_NONE);
  const fs::path home = session.home();
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"DISPLAY", virtual_display()},
           {"HOME", home.string()},
           {"XDG_CONFIG_HOME", (home / "config").string()},
           {"XDG_DATA_HOME", (home / "data").string()},
           {"XDG_CACHE_HOME", (home / "cache").string()},
           {"XDG_RUNTIME_DIR", (home / "runtime").string()},
           {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}}) {
    g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  }
  GSubprocess* second =
      g_subprocess_launcher_spawn(launcher, nullptr, TUCKBOX_TEST_PROGRAM, nullptr);
  g_object_unref(launcher);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(g_subprocess_wait(second, nullptr, nullptr));
  EXPECT_TRUE(g_subprocess_get_if_exited(second));
  EXPECT_EQ(g_subprocess_get_exit_status(second), 0);
  g_object_unref(second);

  std::string visible;
  for (int i = 0; i < 50 && visible != "true"; ++i) {
    visible = session.window_state()["visible"].dump();
    if (visible != "true") std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(visible, "true") << "the running dock was not shown";

  GSocketClient* client = g_socket_client_new();
  GSocketAddress* address =
      g_unix_socket_address_new((home / "runtime" / "com.velmora.tuckbox" / "instance").c_str());
  GSocketConnection* connection =
      g_socket_client_connect(client, G_SOCKET_CONNECTABLE(address), nullptr, nullptr);
  ASSERT_NE(connection, nullptr) << "the running dock has no channel";
  EXPECT_TRUE(g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)),
                                        "quit\n", 5, nullptr, nullptr, nullptr));
  g_object_unref(connection);
  g_object_unref(address);
  g_object_unref(client);
  std::string answer = "RESULT 1";
  for (int i = 0; i < 50 && answer == "RESULT 1"; ++i) {
    answer = session.script("await new Promise(r => setTimeout(r, 100)); return 1");
  }
  EXPECT_NE(answer, "RESULT 1") << "the dock kept running after quit";
  EXPECT_EQ(session.finish(), 0);
}

// A right click outside the cards and the text fields opens no engine menu: its "Reload" would
// start the dock again and lose its undo steps. (Down and Enter take the menu's one live entry,
// "Reload", when there is a menu.)
TEST(ShellWindow, ARightClickOutsideTheTextFieldsOffersNoReload) {
  ShellSession session;
  const Rect window = window_rect();
  ASSERT_GT(window.width, 0);
  ASSERT_EQ(session.value("window.__marker = 5; const box = document.querySelector('.items')"
                          ".getBoundingClientRect(); return box.bottom - box.top > 100"),
            "true");
  // Below the last card of the first category, inside the item list.
  run_on_display({"xdotool", "mousemove", std::to_string(window.x + 700),
                  std::to_string(window.y + 520), "click", "3"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  run_on_display({"xdotool", "key", "Down", "Return"});
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(session.value("return [window.__marker ?? null,"
                          " document.documentElement.dataset.tuckboxReady]"),
            R"([5,"1"])")
      << "the document was loaded again";
}

// The web processes WebKit started for a program (its children named WebKitWebProcess).
std::vector<int> web_processes_of(const std::string& program_id) {
  std::vector<int> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat_file(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat_file, line)) continue;
    const auto open = line.find('(');
    const auto close = line.rfind(')');  // the name may hold spaces and parentheses
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    const std::string name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    std::string parent;
    rest >> state >> parent;
    if (parent == program_id && name.starts_with("WebKitWebProces"))
      found.push_back(std::stoi(entry.path().filename().string()));
  }
  return found;
}

// The engine's web process is killed, as the system's memory killer would: the dock comes back
// in a new one, reads itself back from the saved config (here changed behind the old page's
// back) and says what happened.
TEST(ShellWindow, AWebProcessThatEndsBringsTheDockBackFromItsSavedConfig) {
  ShellSession session;
  ASSERT_EQ(session.value("const config = JSON.parse(await tuckboxShell.invoke('load_config'));"
                          " config.groups.push({id: 'read-back', name: 'Read back', items: []});"
                          " await tuckboxShell.invoke('save_config',"
                          " {configJson: JSON.stringify(config, null, 2)}); return true"),
            "true");
  const std::vector<int> before = web_processes_of(session.process_id());
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(::kill(before[0], SIGKILL), 0);

  const std::string expected =
      R"(RESULT ["The web view stopped and was started again; the dock was read back from )"
      R"(its saved settings.",["System","Files","Apps","Web","Projects","Read back"]])";
  std::string shown;
  for (int i = 0; i < 80 && shown != expected; ++i) {  // up to 20 s
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    shown = session.script(
        "return [document.getElementById('statusText')?.textContent,"
        " [...document.querySelectorAll('.group-name')].map((name) => name.textContent)]");
  }
  EXPECT_EQ(shown, expected);
  const std::vector<int> after = web_processes_of(session.process_id());
  ASSERT_EQ(after.size(), 1u);
  EXPECT_NE(after[0], before[0]);
}

}  // namespace
}  // namespace tuckbox::gtk::testing
