// press_keys: a test helper that types keys on the X display as a user would (XTest), after
// moving the pointer to a point: press_keys X,Y KEY... (keysym names such as Escape, Return, a).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  int x = 0, y = 0;
  if (!display || argc < 3 || std::sscanf(argv[1], "%d,%d", &x, &y) != 2) {
    std::fprintf(stderr, "usage: press_keys X,Y KEY...\n");
    return 2;
  }
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XFlush(display);
  usleep(100000);
  for (int i = 2; i < argc; ++i) {
    KeySym symbol = XStringToKeysym(argv[i]);
    KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (!code) {
      std::fprintf(stderr, "press_keys: unknown key %s\n", argv[i]);
      return 2;
    }
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    usleep(150000);
  }
  XCloseDisplay(display);
  return 0;
}
