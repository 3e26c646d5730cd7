// Asks an X11 window to close the way a window manager's close button does: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. Unlike destroying the window or
// killing its client, this lets the program run its own close handling.
//
// usage: x11_close_request [--print-time] <window-id>
// With --print-time, prints the wall-clock time (milliseconds since the epoch) taken just
// before the request was sent, for timing what follows it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int accepts_delete_request(Display* display, Window window, Atom delete_atom) {
  Atom* protocols = NULL;
  int count = 0;
  int found = 0;
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) found |= protocols[i] == delete_atom;
    XFree(protocols);
  }
  return found;
}

int main(int argc, char** argv) {
  int print_time = argc == 3 && strcmp(argv[1], "--print-time") == 0;
  if (argc != 2 + print_time) {
    fprintf(stderr, "usage: %s [--print-time] <window-id>\n", argv[0]);
    return 2;
  }
  char* end = NULL;
  unsigned long id = strtoul(argv[1 + print_time], &end, 0);
  if (*end != '\0' || id == 0) {
    fprintf(stderr, "%s: not a window id: %s\n", argv[0], argv[1 + print_time]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  Window window = (Window)id;
  Atom protocols_atom = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom delete_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
  if (!accepts_delete_request(display, window, delete_atom)) {
    fprintf(stderr, "%s: window 0x%lx does not take WM_DELETE_WINDOW\n", argv[0], id);
    XCloseDisplay(display);
    return 1;
  }

  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = protocols_atom;
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)delete_atom;
  event.xclient.data.l[1] = CurrentTime;

  struct timespec sent;
  clock_gettime(CLOCK_REALTIME, &sent);
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  if (print_time) printf("%.3f\n", (double)sent.tv_sec * 1e3 + (double)sent.tv_nsec / 1e6);
  XCloseDisplay(display);
  return 0;
}
