/*
 * Checks that the window commands hand their requests to the callbacks of a WindowFacility and put
 * a fixed prefix before each error a callback returns. When a callback is empty they answer their
 * own "no window is available" error instead. Hiding returns nothing, and without a callback it
 * does nothing.
 */
#include "services/window_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox {
namespace {

TEST(WindowCommands, PassRequestsOnAndPrefixTheFacilitysErrors) {
  std::vector<bool> on_top_requests;
  WindowFacility working;
  working.set_always_on_top = [&](bool enabled) {
    on_top_requests.push_back(enabled);
    return success();
  };
  working.start_drag = [] { return success(); };
  EXPECT_TRUE(set_always_on_top(working, true));
  EXPECT_TRUE(set_always_on_top(working, false));
  // The recorded list shows that each request reached the callback once, in order, with its flag
  // unchanged.
  EXPECT_EQ(on_top_requests, (std::vector<bool>{true, false}));
  EXPECT_TRUE(start_window_drag(working));

  WindowFacility failing;
  failing.set_always_on_top = [](bool) -> Status { return fail("the window manager said no"); };
  failing.start_drag = []() -> Status { return fail("no pointer button is held"); };
  EXPECT_EQ(set_always_on_top(failing, true).error(),
            "Could not change always-on-top: the window manager said no");
  EXPECT_EQ(start_window_drag(failing).error(),
            "Could not start window drag: no pointer button is held");

  // A default WindowFacility has no callbacks, so the commands answer their own error instead of
  // calling an empty function.
  const WindowFacility absent{};
  EXPECT_EQ(set_always_on_top(absent, true).error(),
            "Could not change always-on-top: no window is available");
  EXPECT_EQ(start_window_drag(absent).error(),
            "Could not start window drag: no window is available");
}

TEST(WindowCommands, HidingNeverFails) {
  int hidden = 0;
  WindowFacility window;
  window.hide_main_window = [&] { ++hidden; };
  hide_window(window);
  hide_window(window);
  EXPECT_EQ(hidden, 2);
  hide_window(WindowFacility{});  // no window: nothing happens
}

}  // namespace
}  // namespace tuckbox
