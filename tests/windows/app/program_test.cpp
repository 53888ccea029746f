// The Windows program as a process: the test build answers scripted page requests through the
// real bridge (stand-in document host); the released program without its loader or without a
// WebView2 runtime says which on standard error and in a message box, and exits non-zero.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/win32/single_instance_win32.h"
#include "host/win32/window_edges.h"
#include "tests/windows/app/program_run.h"
#include "tests/windows/support/shell_test_support.h"
#include "tests/windows/support/windows_test_support.h"
#include "tuckbox_version.h"

namespace tuckbox {
namespace {

using windows_test::TempFolder;
using namespace app_test;
using nlohmann::json;
namespace fs = std::filesystem;

// Splits a file into lines at each newline; a missing file gives no lines. For "a\nb\n" it gives a
// and b with no empty third line, and a last line without a newline is still kept, because find's
// npos is cut down to the text size.
std::vector<std::string> lines_of(const fs::path& path) {
  std::vector<std::string> lines;
  const std::string text = windows_test::read_file(path).value_or("");
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// JSON lines as values: key order is the writer's.
std::string normalised_json_lines(const fs::path& path) {
  // Each line is parsed and dumped again, so a reply compares equal to an expected value with the
  // same members whatever order the program wrote its keys in.
  std::string normalised;
  for (const auto& line : lines_of(path)) normalised += json::parse(line).dump() + "\n";
  return normalised;
}

// The released program as shipped (beside the SDK's loader, which finds no runtime under Wine)
// and as a lone copy without its loader: each says what is missing, on standard error and in a
// message box, and exits non-zero.
TEST(Program, WithoutLoaderOrRuntimeSaysWhichOnStandardErrorAndInAMessageBoxAndFails) {
  // TUCKBOX_PROGRAM is empty when the build made no released program, and without a display the
  // program cannot show its box.
  if (std::string(TUCKBOX_PROGRAM).empty())
    GTEST_SKIP() << "tuckbox.exe was not built (no WebView2 SDK)";
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  const fs::path shipped = windows_test::from_build_path(TUCKBOX_PROGRAM);
  // The first case relies on the loader beside the shipped program, so its absence stops here
  // instead of giving the second case's message.
  ASSERT_TRUE(fs::exists(shipped.parent_path() / L"WebView2Loader.dll"))
      << "the build puts the SDK's loader beside tuckbox.exe";
  TempFolder alone_folder;
  const fs::path alone = alone_folder / L"tuckbox.exe";
  // A copy in an empty folder has no loader beside it, which makes the second case.
  ASSERT_TRUE(CopyFileW(shipped.c_str(), alone.c_str(), FALSE));

  // Each case pairs a program with the text expected after the fixed prefix, both on standard
  // error and in the box, and a further text that only the box holds.
  const struct {
    fs::path program;
    std::string message;
    const wchar_t* advice;  // in the box only
  } cases[] = {
      {shipped, "Could not find the webview runtime, make sure it is installed",
       L"https://developer.microsoft.com/microsoft-edge/webview2/"},
      {alone,
       "WebView2Loader.dll is missing beside tuckbox.exe or damaged, unpack or install Tuckbox "
       "again",
       L"WebView2Loader.dll"},
  };
  // Each case gets its own temporary folder, so one run's standard error file is never read for
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program.string());
    TempFolder temp;
    std::wstring box_text;
    // The dialog callback reads the box's child texts and then presses OK, which lets the program
    // go on to its exit.
    const Finished finished = run_program(c.program, {}, temp, [&](HWND dialog) {
      Sleep(200);  // let the box fill in its text
      box_text = text_of_children(dialog);
      PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    // The whole of standard error is compared, so any extra output fails the case.
    EXPECT_EQ(finished.error_output, "Failed to setup app: " + c.message + "\n");
    EXPECT_NE(finished.exit_code, 0u);
    // The messages are ASCII, so widening them char by char gives the text the box shows.
    EXPECT_NE(box_text.find(std::wstring(c.message.begin(), c.message.end())), std::wstring::npos)
        << std::string(box_text.begin(), box_text.end());
    EXPECT_NE(box_text.find(c.advice), std::wstring::npos);
  }
}

// Every case becomes one line of a requests file, and the replies file must hold one reply per
// request, in the same order, each carrying its request's id under tuckboxReply.
TEST(Program, AnswersPageRequestsInOrderThroughTheBridgeOutsideDocumentEvents) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  fs::create_directories(temp / L"from");
  fs::create_directories(temp / L"to \u00e9t\u00e9");
  ASSERT_TRUE(windows_test::write_file(temp / L"from" / L"note.txt", "hello"));
  // u8string gives char8_t text; copying it into a std::string keeps the UTF-8 bytes, so the é of
  // the destination folder reaches the JSON as UTF-8.
  const auto utf8 = [](const fs::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
  };

  // The cases cover a known command, an unknown one, one the access list refuses, a copy into a
  // folder with a non-ASCII name, and setting always-on-top and hiding, each followed by a query
  // that reads its effect back. They also cover a request from another page's source, a request
  // without a command, and an event listen answered with its handler number.
  const struct {
    json line;
    json reply;  // without the id, which is the line's own
  } cases[] = {
      {{{"message", {{"id", 1}, {"command", "plugin:app|version"}}}},
       {{"ok", true}, {"value", TUCKBOX_VERSION}}},
      {{{"message", {{"id", 2}, {"command", "frobnicate"}}}},
       {{"ok", false}, {"value", "Command frobnicate not found"}}},
      {{{"message", {{"id", 3}, {"command", "plugin:window|maximize"}}}},
       {{"ok", false}, {"value", "Command plugin:window|maximize not allowed by ACL"}}},
      {{{"message",
         {{"id", 4},
          {"command", "copy_to_folder"},
          {"args",
           {{"source", utf8(temp / L"from" / L"note.txt")},
            {"destinationDir", utf8(temp / L"to \u00e9t\u00e9")}}}}}},
       {{"ok", true}, {"value", utf8(temp / L"to \u00e9t\u00e9" / L"note.txt")}}},
      {{{"message", {{"id", 5}, {"command", "set_always_on_top"}, {"args", {{"enabled", true}}}}}},
       {{"ok", true}, {"value", nullptr}}},
      {{{"message", {{"id", 6}, {"command", "plugin:window|is_always_on_top"}}}},
       {{"ok", true}, {"value", true}}},
      {{{"message", {{"id", 7}, {"command", "hide_window"}}}}, {{"ok", true}, {"value", nullptr}}},
      {{{"message", {{"id", 8}, {"command", "plugin:window|is_visible"}}}},
       {{"ok", true}, {"value", false}}},
      {{{"message", {{"id", 9}, {"command", "plugin:app|version"}}},
        {"source", "https://elsewhere.example/"}},
       {{"ok", false}, {"value", "this page may not use the Tuckbox host"}}},
      {{{"message", {{"id", 10}, {"args", json::object()}}}},
       {{"ok", false}, {"value", "malformed request"}}},
      {{{"message",
         {{"id", 11},
          {"command", "plugin:event|listen"},
          {"args", {{"event", "e"}, {"handler", 4}}}}}},
       {{"ok", true}, {"value", 4}}},
  };
  std::string requests;
  std::string expected;
  for (const auto& c : cases) {
    requests += c.line.dump() + "\n";
    // The expected reply starts from the case's own id and then takes ok and value from the case.
    json reply = {{"tuckboxReply", c.line["message"]["id"]}};
    // Both sides are dumped by the same json type after parsing, so their key order agrees.
    reply.update(c.reply);
    expected += reply.dump() + "\n";
  }
  ASSERT_TRUE(windows_test::write_file(temp / L"requests.jsonl", requests));

  // run_program sets these two variables only for the start of the child: the program reads its
  // requests from the first and writes its replies to the second.
  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp);
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  // One reply per request, in order; the copy is also checked on disk, not only through its
  // answer.
  EXPECT_EQ(normalised_json_lines(temp / L"replies.jsonl"), expected);
  EXPECT_TRUE(fs::exists(temp / L"to \u00e9t\u00e9" / L"note.txt"));
}

// The login entry starts the program with "--hidden": the window waits hidden, the document
// runs all the same; started by hand it shows.
TEST(Program, StartedFromTheLoginEntryItWaitsHidden) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  // With --hidden, is_visible must answer false; with no argument it must answer true.
  for (const auto& [arguments, visible] :
       std::vector<std::pair<std::wstring, bool>>{{L"--hidden", false}, {L"", true}}) {
    TempFolder temp;
    // A single query per run, whose answer tells whether the window was shown.
    const json request = {{"message", {{"id", 1}, {"command", "plugin:window|is_visible"}}}};
    ASSERT_TRUE(windows_test::write_file(temp / L"requests.jsonl", request.dump() + "\n"));
    const Finished finished =
        run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                    {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                     {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                    temp, {}, {}, arguments);
    EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
    EXPECT_EQ(normalised_json_lines(temp / L"replies.jsonl"),
              json({{"tuckboxReply", 1}, {"ok", true}, {"value", visible}}).dump() + "\n")
        << std::string(arguments.begin(), arguments.end());
  }
}

// Ids restart in every document: a request the old page left waiting must not be answered into
// the new page, where the same id names another request (nor be carried out for a page that left).
TEST(Program, AnswersOnlyTheDocumentThatAsked) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  // The first document asks with id 1 to set always-on-top; a newDocument line then starts a
  // second document, which reuses id 1 for version and asks is_always_on_top as id 2.
  const std::string requests =
      json{
          {"message", {{"id", 1}, {"command", "set_always_on_top"}, {"args", {{"enabled", true}}}}}}
          .dump() +
      "\n" + json{{"newDocument", true}}.dump() + "\n" +
      json{{"message", {{"id", 1}, {"command", "plugin:app|version"}}}}.dump() + "\n" +
      json{{"message", {{"id", 2}, {"command", "plugin:window|is_always_on_top"}}}}.dump() + "\n";
  ASSERT_TRUE(windows_test::write_file(temp / L"requests.jsonl", requests));

  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp);
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  // Only the second document's two requests are answered: a reply to the first document's id 1
  // would show up as an extra line.
  const json version = {{"tuckboxReply", 1}, {"ok", true}, {"value", TUCKBOX_VERSION}};
  // false shows that the first document's set_always_on_top was not carried out once its page had
  // left.
  const json on_top = {{"tuckboxReply", 2}, {"ok", true}, {"value", false}};
  EXPECT_EQ(normalised_json_lines(temp / L"replies.jsonl"),
            version.dump() + "\n" + on_top.dump() + "\n");
}

TEST(Program, ShowsThePagesDialogsInTheirTurnOwnedByTheMainWindow) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  // A prompt with default text comes before a version request in the same file, so the dialog's
  // answer must come before that request's reply.
  const json prompt = {
      {"scriptDialog",
       {{"kind", "prompt"}, {"message", "Category name:"}, {"defaultText", "Files"}}}};
  const json request = {{"message", {{"id", 1}, {"command", "plugin:app|version"}}}};
  ASSERT_TRUE(windows_test::write_file(temp / L"requests.jsonl",
                                       prompt.dump() + "\n" + request.dump() + "\n"));
  std::wstring owner_class;
  std::wstring title;
  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp, [&](HWND dialog) {
                    wchar_t text[64]{};
                    // The owner's class name shows which window the box belongs to; the same
                    // buffer is then reused for the title.
                    GetClassNameW(GetWindow(dialog, GW_OWNER), text, 64);
                    owner_class = text;
                    GetWindowTextW(dialog, text, 64);
                    title = text;
                    Sleep(200);
                    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                  });
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  EXPECT_EQ(title, L"Tuckbox");
  EXPECT_EQ(owner_class, L"TuckboxMainWindow");
  // Answered from the queue (not inside the page's event), before the request that came after.
  EXPECT_EQ(normalised_json_lines(temp / L"replies.jsonl"),
            json({{"scriptDialogAnswer", {{"accepted", true}, {"text", "Files"}}}}).dump() + "\n" +
                json({{"tuckboxReply", 1}, {"ok", true}, {"value", TUCKBOX_VERSION}}).dump() +
                "\n");
}

TEST(Program, TellsTheDocumentHostItsAreaAndWhenTheWindowMovesOrTakesTheFocus) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  const PlaceFile kept_apart;  // the place this test moves the window to is not the next test's
  const fs::path calls = temp / L"calls.txt";
  // Counts the lines that equal the call exactly; the file is read again on each count, so calls
  // written since the last count are seen.
  const auto count = [&](const std::string& call) {
    const auto lines = lines_of(calls);
    return std::count(lines.begin(), lines.end(), call);
  };
  std::string first_resize;
  std::string expected_resize;
  bool moved = false;
  bool refocused = false;
  const Finished finished = run_program(
      windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
      {{L"TUCKBOX_TEST_STAY", L"1"}, {L"TUCKBOX_TEST_CALLS", calls.wstring()}}, temp, {},
      [&](const PROCESS_INFORMATION& process) {
        const HWND window = main_window_of(process.dwProcessId);
        // The first resize line is looked for only after the first focus report; without a window
        // or a focus report expected_resize stays empty, and the check after the run reports that.
        if (window && wait_for([&] { return count("focused") >= 1; })) {
          const auto lines = lines_of(calls);
          const auto resize = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("resize ");
          });
          if (resize != lines.end()) first_resize = *resize;
          // The document area leaves the resize strip free at every edge.
          RECT client{};
          GetClientRect(window, &client);
          // The border is the resize strip scaled to the window's DPI: if it scales to 4 pixels, a
          // 400 by 300 client area expects "resize 4,4,396,296".
          const int border = win32::scale_to_dpi(win32::kResizeBorder, GetDpiForWindow(window));
          expected_resize = "resize " + std::to_string(border) + "," + std::to_string(border) +
                            "," + std::to_string(client.right - border) + "," +
                            std::to_string(client.bottom - border);

          // Moves the window without resizing, reordering or activating it, so only a move report
          // is awaited.
          SetWindowPos(window, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
          moved = wait_for([&] { return count("moved") >= 1; });

          // The focus count before leaving the window; a later count above it shows that the
          // return of the focus was reported.
          const auto focuses = count("focused");
          // A visible popup of this test process takes the foreground, so the program's window
          // loses the focus before it is given back.
          const HWND other = CreateWindowExW(0, L"STATIC", L"elsewhere", WS_POPUP | WS_VISIBLE, 0,
                                             0, 200, 100, nullptr, nullptr, nullptr, nullptr);
          SetForegroundWindow(other);
          wait_for([&] { return GetForegroundWindow() == other; });
          SetForegroundWindow(window);
          refocused = wait_for([&] { return count("focused") > focuses; });
          DestroyWindow(other);
        }
        PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);  // as the tray's Exit ends it
      });
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  EXPECT_FALSE(expected_resize.empty()) << "no main window, or it never took the focus";
  EXPECT_EQ(first_resize, expected_resize);
  EXPECT_TRUE(moved) << "moving the window did not reach the document host";
  EXPECT_TRUE(refocused) << "activating the window again did not reach the document host";
}

// The payloads of the "tuckbox-files-dropped" events among the scripts the program ran.
std::vector<json> drops(const fs::path& calls) {
  // Each drop appears as a script line that calls __emit with this event name; the payload is the
  // text between the comma and the last ");".
  const std::string call = "__emit(\"tuckbox-files-dropped\",";
  std::vector<json> found;
  for (const auto& line : lines_of(calls)) {
    const size_t start = line.find(call);
    // Only script lines count, so other calls that mention the event are passed over.
    if (!line.starts_with("script ") || start == std::string::npos) continue;
    const size_t from = start + call.size();
    // Parsing with no callback and exceptions off yields a discarded value for bad text instead of
    // throwing, and that value fails the comparison later.
    found.push_back(json::parse(line.substr(from, line.rfind(");") - from), nullptr, false));
  }
  return found;
}

TEST(Program, ADropReachesThePageWithThePointerInThePagesOwnPixels) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  const char* drag_source = std::getenv("TUCKBOX_DRAG_SOURCE");
  if (!drag_source || !*drag_source)
    GTEST_SKIP() << "TUCKBOX_DRAG_SOURCE (the Linux drag source program) is not set";
  using shell_test::shell_word;
  using shell_test::unix_path;
  TempFolder temp;
  const PlaceFile first_start;  // the window opens centred, clear of the drag source's corner
  const fs::path file = temp / L"report.txt";
  ASSERT_TRUE(windows_test::write_file(file, "x"));
  const fs::path source_output = temp / L"source.txt";
  const fs::path source_pid = temp / L"source.pid";
  // The shell writes its own pid before exec replaces it with timeout, so the pid file names the
  // timeout process that runs the source; timeout ends the source after 120 seconds whatever
  // happens to the test.
  ASSERT_TRUE(shell_test::start_unix("echo $$ >" + shell_word(unix_path(source_pid)) +
                                     "; exec timeout 120 " + shell_word(drag_source) + " " +
                                     shell_word(unix_path(file)) + " >" +
                                     shell_word(unix_path(source_output)) + " 2>&1"));
  // Kills the source when the test leaves this scope, whichever way it leaves.
  struct StopSource {
    fs::path pid;
    ~StopSource() { (void)shell_test::run_unix("kill $(cat " + shell_word(unix_path(pid)) + ")"); }
  } stop_source{source_pid};
  // The source writes "ready" to its output once it can take part in a drag, and the drag must not
  // begin before that.
  ASSERT_TRUE(wait_for([&] {
    return windows_test::read_file(source_output).value_or("").find("ready") != std::string::npos;
  }));

  const fs::path calls = temp / L"calls.txt";
  json expected_position;
  std::vector<json> dropped;
  const Finished finished = run_program(
      windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
      {{L"TUCKBOX_TEST_STAY", L"1"}, {L"TUCKBOX_TEST_CALLS", calls.wstring()}}, temp, {},
      [&](const PROCESS_INFORMATION& process) {
        const HWND window = main_window_of(process.dwProcessId);
        // xdotool waits until a visible window titled exactly Tuckbox exists on the X server, so
        // the pointer moves only once the window is mapped there.
        if (window &&
            shell_test::xdotool("search --sync --onlyvisible --name '^Tuckbox$'").exit_code == 0) {
          // Dropped 300,200 into the client area: the page begins inside the resize strip.
          POINT origin{0, 0};
          ClientToScreen(window, &origin);
          const int border = win32::scale_to_dpi(win32::kResizeBorder, GetDpiForWindow(window));
          // The page's pixels begin after the resize strip, so with a 4-pixel strip a drop at
          // 300,200 in the client area expects position 296,196.
          expected_position = {{"x", 300 - border}, {"y", 200 - border}};
          // The button goes down at screen point 60,50, in the drag source's corner and clear of
          // the centred window.
          std::string steps = "mousemove 60 50 sleep 0.3 mousedown 1";
          // Eight even steps lead from 60,50 to the target: with the target at 700,500, step 4
          // moves to 380,275.
          for (int step = 1; step <= 8; ++step) {
            steps += " mousemove " + std::to_string(60 + (origin.x + 300 - 60) * step / 8) + " " +
                     std::to_string(50 + (origin.y + 200 - 50) * step / 8) + " sleep 0.05";
          }
          // The drop takes the last position the drag reported: on a busy machine a late one
          // from the way there, unless the pointer lingers and moves again at the target.
          const std::string target =
              std::to_string(origin.x + 300) + " " + std::to_string(origin.y + 200);
          // One pixel beside the target, so the last move to the target is a real change of
          // position that the drag reports.
          const std::string beside =
              std::to_string(origin.x + 301) + " " + std::to_string(origin.y + 200);
          (void)shell_test::xdotool(steps + " sleep 0.3 mousemove " + beside +
                                    " sleep 0.3 mousemove " + target + " sleep 0.5 mouseup 1");
          // dropped is assigned inside the condition, so the first non-empty read is kept.
          wait_for([&] { return !(dropped = drops(calls)).empty(); });
          Sleep(500);  // a second report of the same drop would be written by now
          dropped = drops(calls);
        }
        PostThreadMessageW(process.dwThreadId, WM_QUIT, 0, 0);
      });
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  // None would mean the drop never reached the page; two would mean it was reported twice.
  ASSERT_EQ(dropped.size(), 1u) << "each drop reaches the page once, as the host event";
  const auto path = file.u8string();
  EXPECT_EQ(dropped[0], json({{"paths", json::array({std::string(path.begin(), path.end())})},
                              {"position", expected_position}}));
}

// The window lends the shortcut to the command: registered, refused in the user's words, removed.
TEST(Program, RegistersTheGlobalShortcutForItsWindow) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  // One set_global_shortcut request line with the given id and shortcut text.
  const auto request = [](int id, const char* shortcut) {
    return json{{"message",
                 {{"id", id},
                  {"command", "set_global_shortcut"},
                  {"args", {{"shortcut", shortcut}}}}}}
               .dump() +
           "\n";
  };
  // Three requests: a shortcut with Ctrl and Alt, one with Shift alone, and an empty shortcut that
  // removes the registration.
  ASSERT_TRUE(windows_test::write_file(
      temp / L"requests.jsonl",
      request(1, "Ctrl+Alt+F11") + request(2, "Shift+T") + request(3, "")));
  const Finished finished =
      run_program(windows_test::from_build_path(TUCKBOX_TEST_PROGRAM),
                  {{L"TUCKBOX_TEST_REQUESTS", (temp / L"requests.jsonl").wstring()},
                   {L"TUCKBOX_TEST_REPLIES", (temp / L"replies.jsonl").wstring()}},
                  temp);
  EXPECT_EQ(finished.exit_code, 0u) << finished.error_output;
  std::vector<json> replies;
  const std::string text = windows_test::read_file(temp / L"replies.jsonl").value_or("");
  // Splits at newlines; when no newline follows, the rest of the text is the last line and start
  // jumps to the end.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    replies.push_back(json::parse(text.substr(start, end - start)));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  ASSERT_EQ(replies.size(), 3u) << text;
  // A null value is the success answer, both for registering and for removing.
  EXPECT_EQ(replies[0]["value"], nullptr);
  // Shift alone is refused in words that name the modifiers a global shortcut needs.
  EXPECT_EQ(replies[1]["value"], "\"Shift+T\" needs Ctrl, Alt or Super");
  EXPECT_EQ(replies[2]["value"], nullptr);
}

// One dock per session: a second start shows the running one and ends with 0; the installer's
// "quit" through the same channel ends the dock as the tray's Exit does.
TEST(Program, ASecondStartShowsTheRunningDockAndEndsAndQuitThroughTheSameChannelEndsIt) {
  if (!have_display()) GTEST_SKIP() << "no X server for Wine";
  TempFolder temp;
  // The channel name carries this test process's id, so test runs side by side do not reach each
  // other's dock.
  const std::wstring channel = L"tuckbox-test-instance-" + std::to_wstring(GetCurrentProcessId());
  const fs::path program = windows_test::from_build_path(TUCKBOX_TEST_PROGRAM);
  bool hidden = false;
  DWORD second_status = 99;
  bool shown_again = false;
  bool quit_sent = false;
  const Finished first = run_program(
      program, {{L"TUCKBOX_TEST_STAY", L"1"}, {L"TUCKBOX_TEST_INSTANCE", channel}}, temp, {},
      [&](const PROCESS_INFORMATION& process) {
        const HWND window = main_window_of(process.dwProcessId);
        if (!window) return;
        ShowWindow(window, SW_HIDE);  // as the close button leaves it
        hidden = wait_for([&] { return !IsWindowVisible(window); });

        // The second start inherits the same channel through the environment; the variable is
        // cleared right after, so later starts do not inherit it.
        SetEnvironmentVariableW(L"TUCKBOX_TEST_INSTANCE", channel.c_str());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION second{};
        std::wstring command_line = L"\"" + program.wstring() + L"\"";
        const BOOL started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                                            FALSE, 0, nullptr, nullptr, &startup, &second);
        SetEnvironmentVariableW(L"TUCKBOX_TEST_INSTANCE", nullptr);
        if (started) {
          // A second start that does not end within 30 seconds is ended with 98, which fails the
          // check for 0.
          if (WaitForSingleObject(second.hProcess, 30000) == WAIT_TIMEOUT)
            TerminateProcess(second.hProcess, 98);
          GetExitCodeProcess(second.hProcess, &second_status);
          CloseHandle(second.hProcess);
          CloseHandle(second.hThread);
        }
        // The second start must have made the hidden window of the first one visible again.
        shown_again = wait_for([&] { return IsWindowVisible(window) != FALSE; });
        // Sends Quit with a 1000 ms wait; the first run must then end by itself with exit code 0.
        quit_sent = win32::send_instance_request(channel, win32::InstanceRequest::Quit, 1000);
      });
  EXPECT_TRUE(hidden);
  EXPECT_EQ(second_status, 0u) << "the second start did not end by itself with 0";
  EXPECT_TRUE(shown_again) << "the running dock was not shown";
  EXPECT_TRUE(quit_sent) << "the running dock has no channel window";
  EXPECT_EQ(first.exit_code, 0u) << first.error_output;
}

}  // namespace
}  // namespace tuckbox
