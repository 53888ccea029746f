// Native file drops under Wine: a real X11 drag, pressed on a small GTK window that offers two
// files and moved by xdotool onto the main window (over a child window that appeared after the
// registration, as the web view's do), reaches our drop target as enter, over..., then leave or
// drop, with the paths and the pointer position in the window's client area.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/win32/native_drops_win32.h"
#include "host/win32/main_window_win32.h"
#include "services/platform/wide_text_win32.h"
#include "tests/windows/support/shell_test_support.h"

namespace tuckbox::win32 {
namespace {

using namespace shell_test;

// Presses on the drag source at the top left corner, moves in steps through the points and
// releases at the last one.
ProgramRun drag_through(const std::vector<POINT>& points) {
  std::string steps = "mousemove 60 50 sleep 0.3 mousedown 1";
  POINT from{60, 50};
  for (const POINT& to : points) {
    for (int step = 1; step <= 8; ++step) {
      steps += " mousemove " + std::to_string(from.x + (to.x - from.x) * step / 8) + " " +
               std::to_string(from.y + (to.y - from.y) * step / 8) + " sleep 0.05";
    }
    from = to;
  }
  return xdotool(steps + " sleep 0.3 mouseup 1 sleep 0.5");
}

// Stands in for the web view's own drop target on its windows: takes drops and tells nobody.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class SwallowingTarget final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
    *object = static_cast<IDropTarget*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return take(effect);
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override { return take(effect); }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    return take(effect);
  }

 private:
  static HRESULT take(DWORD* effect) {
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
};
#pragma GCC diagnostic pop

class DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!has_display()) GTEST_SKIP() << "needs an X display for Wine";
    const char* source = std::getenv("TUCKBOX_DRAG_SOURCE");
    if (!source || !*source)
      GTEST_SKIP() << "TUCKBOX_DRAG_SOURCE (the Linux drag source program) is not set";
    drag_source = source;
    auto created = create_main_window(MainWindowOptions{});
    ASSERT_TRUE(created.ok()) << created.error();
    window = std::move(created.value());
  }
  void TearDown() override {
    if (!source_pid.empty()) (void)run_unix("kill " + source_pid);
    for (const auto& file : files) DeleteFileW(file.c_str());
    if (!folder.empty()) RemoveDirectoryW(folder.c_str());
    targets.reset();
  }

  std::string drag_source;
  std::unique_ptr<MainWindow> window;
  DropTargetsHandle targets;
  std::vector<DropEvent> events;
  fs::path folder;
  std::vector<fs::path> files;
  std::string source_pid;
};

std::vector<DropKind> kinds(const std::vector<DropEvent>& events) {
  std::vector<DropKind> result;
  for (const auto& event : events) {
    if (result.empty() || result.back() != event.kind || event.kind != DropKind::Over)
      result.push_back(event.kind);
  }
  return result;  // runs of "over" counted once
}

TEST_F(DropTest, DragsCarryThePathsAndTheClientPositionAndEachDropArrivesOnce) {
  auto registered = register_drop_targets(
      window->hwnd, [this](const DropEvent& event) { events.push_back(event); });
  ASSERT_TRUE(registered.ok()) << registered.error();
  targets = std::move(registered.value());
  // The right half is a child window with a drop target of its own, made afterwards, as the
  // web view's windows are.
  RECT client{};
  GetClientRect(window->hwnd, &client);
  const HWND child =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, client.right / 2, 0,
                      client.right / 2, client.bottom, window->hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  SwallowingTarget web_view_target;
  ASSERT_EQ(RegisterDragDrop(child, &web_view_target), S_OK);
  const Status covered = cover_descendant_windows(*targets);
  ASSERT_TRUE(covered.ok()) << covered.error();

  folder = temporary_file(L"drp");
  DeleteFileW(folder.c_str());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  files = {folder / L"report.txt", folder / L"fot\u00f3 \U0001F4F7.txt"};  // outside the BMP too
  std::string source_command = "exec timeout 120 " + shell_word(drag_source);
  std::vector<std::string> expected_paths;
  for (const auto& file : files) {
    CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    source_command += " " + shell_word(unix_path(file));
    expected_paths.push_back(platform::utf8_from_wide(file.wstring()));
  }
  const fs::path source_output = temporary_file(L"src");
  const fs::path source_pid_file = temporary_file(L"pid");
  ASSERT_TRUE(start_unix("echo $$ >" + shell_word(unix_path(source_pid_file)) + "; " +
                         source_command + " >" + shell_word(unix_path(source_output)) + " 2>&1"));
  const bool ready =
      pump_until([&] { return read_file(source_output).find("ready") != std::string::npos; });
  source_pid = read_file(source_pid_file);
  files.push_back(source_output);
  files.push_back(source_pid_file);
  ASSERT_TRUE(ready) << read_file(source_output);

  RECT placed{};
  GetWindowRect(window->hwnd, &placed);
  const POINT over_child{placed.left + client.right * 3 / 4, placed.top + client.bottom / 2};
  const DropPoint expected_position{client.right * 3 / 4, client.bottom / 2};

  // In and out again: enter with the paths, moves, leave; nothing dropped.
  ASSERT_EQ(drag_through({over_child, POINT{60, 50}}).exit_code, 0);
  pump_for(std::chrono::milliseconds(300));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(kinds(events), (std::vector{DropKind::Enter, DropKind::Over, DropKind::Leave}));
  EXPECT_EQ(events.front().paths, expected_paths);
  EXPECT_FALSE(events.back().position.has_value());

  // In and dropped: enter, moves, one drop at the pointer.
  events.clear();
  ASSERT_EQ(drag_through({over_child}).exit_code, 0);
  pump_for(std::chrono::milliseconds(500));  // a second report of the same drop would come by now
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(kinds(events), (std::vector{DropKind::Enter, DropKind::Over, DropKind::Drop}));
  EXPECT_EQ(events.front().paths, expected_paths);
  EXPECT_EQ(events.back().paths, expected_paths);
  EXPECT_EQ(events.back().position, expected_position);
  targets.reset();  // our targets keep the web view's, which lives on this stack
}

// What a drag carries: only the one clipboard format it was made with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class OneFormatData final : public IDataObject {
 public:
  explicit OneFormatData(CLIPFORMAT format) : format_(format) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDataObject) return E_NOINTERFACE;
    *object = static_cast<IDataObject*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format && format->cfFormat == format_ ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  CLIPFORMAT format_;
};

// The web view's own target, as the page's HTML5 drop sees it: records the calls, takes links.
class RecordingTarget final : public IDropTarget {
 public:
  std::vector<std::string> calls;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
    *object = static_cast<IDropTarget*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    calls.push_back("enter");
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    calls.push_back("over");
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    calls.push_back("drop");
    *effect = DROPEFFECT_LINK;
    return S_OK;
  }
};
#pragma GCC diagnostic pop

// Text and links dragged onto the web view's window reach the web view's own target (and so the
// page); files still reach the program. The drags are played by calling the target OLE has for
// the window, as OLE would during a drag.
TEST(DropRouting, TextGoesToTheWebViewsOwnTargetAndFilesToTheProgram) {
  if (!has_display()) GTEST_SKIP() << "needs an X display for Wine";
  auto created = create_main_window(MainWindowOptions{});
  ASSERT_TRUE(created.ok()) << created.error();
  const auto window = std::move(created.value());
  std::vector<DropEvent> events;
  auto registered =
      register_drop_targets(window->hwnd, [&](const DropEvent& event) { events.push_back(event); });
  ASSERT_TRUE(registered.ok()) << registered.error();
  const HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                     window->hwnd, nullptr, nullptr, nullptr);
  ASSERT_NE(child, nullptr);
  RecordingTarget web_view_target;
  ASSERT_EQ(RegisterDragDrop(child, &web_view_target), S_OK);
  const Status covered = cover_descendant_windows(*registered.value());
  ASSERT_TRUE(covered.ok()) << covered.error();
  auto* target = static_cast<IDropTarget*>(GetPropW(child, L"OleDropTargetInterface"));
  ASSERT_NE(target, nullptr);
  ASSERT_NE(target, static_cast<IDropTarget*>(&web_view_target));  // ours sits on the window now

  const struct {
    CLIPFORMAT format;
    std::vector<std::string> page_calls;
    size_t program_events;
    DWORD effect;
  } cases[] = {
      {CF_UNICODETEXT, {"enter", "over", "drop"}, 0, DROPEFFECT_LINK},
      {CF_HDROP, {}, 3, DROPEFFECT_COPY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    web_view_target.calls.clear();
    events.clear();
    OneFormatData data(c.format);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragEnter(&data, 0, POINTL{10, 10}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragOver(0, POINTL{20, 20}, &effect), S_OK);
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->Drop(&data, 0, POINTL{20, 20}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(web_view_target.calls, c.page_calls);
    EXPECT_EQ(events.size(), c.program_events);
  }
  registered.value().reset();
  RevokeDragDrop(child);
  DestroyWindow(child);
}

}  // namespace
}  // namespace tuckbox::win32
