// The bare X floor for key-to-display latency: an Xlib window of the
// program's size that, on each Space key-down, writes a new count in the
// server's default font. No toolkit: what the X server and one client
// cost, and nothing else.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bare_floor: cannot open display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const unsigned long black = BlackPixel(display, screen);
  const unsigned long white = WhitePixel(display, screen);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 187, 19,
                                            0, black, black);
  XStoreName(display, window, "Bare floor");
  // For window managers and the bench, which find a window by its pid.
  const long pid = getpid();
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window, &hints);
  XSizeHints size{};
  size.flags = PMinSize | PMaxSize;
  size.min_width = size.max_width = 187;
  size.min_height = size.max_height = 19;
  XSetWMNormalHints(display, window, &size);
  Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &close, 1);
  XSelectInput(display, window, KeyPressMask | ExposureMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  unsigned presses = 0;
  char text[32] = "Push space key to Start!";
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == close) break;
    if (event.type == KeyPress && event.xkey.keycode == space)
      std::snprintf(text, sizeof text, "%u", ++presses);
    else if (event.type != Expose)
      continue;
    XSetForeground(display, gc, black);
    XFillRectangle(display, window, gc, 0, 0, 187, 19);
    XSetForeground(display, gc, white);
    XDrawString(display, window, gc, 4, 14, text, static_cast<int>(std::strlen(text)));
    XFlush(display);
  }
  XCloseDisplay(display);
  return 0;
}
