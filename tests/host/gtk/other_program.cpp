// Another program on the test's X server, for the global shortcut test: a small window at the
// top left corner named "other program" that can take the focus and, when asked, holds a key
// grab of its own first.
// Usage: tuckbox-test-other-program [--grab KEYSYM_NAME]   (prints "ready"; ends when its
// standard input closes)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 120, 80, 0, 0, 0xffffff);
  XStoreName(display, window, "other program");
  XSelectInput(display, window, ExposureMask | StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  if (argc == 3 && std::strcmp(argv[1], "--grab") == 0) {
    // Ctrl+Alt with the key, exactly as pressed (no lock variants): enough to refuse it.
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[2]));
    XGrabKey(display, code, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
  }
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  XCloseDisplay(display);
  return 0;
}
