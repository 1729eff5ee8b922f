// Acts on the X server as a user's mouse and keyboard would, and watches the screen change.
// Commands, one per line on stdin; one answer line each on stdout:
//   click X Y                      -> ok                  (button 1 at screen X,Y)
//   probe X Y RX RY RW RH TIMEOUT  -> ms | timeout        (click X,Y, time until the region changes)
//   park                           -> ok                  (the pointer to the screen's bottom-right corner)
//   waitwin PID|0 TITLE TIMEOUT    -> ms WINDOW | timeout (a viewable window of that _NET_WM_PID/title)
//   close WINDOW                   -> ok                  (close request, as a window manager sends)
//   maximize WINDOW                -> ok                  (moved and sized to the whole screen, as a window
//                                                          manager maximizes a window)
//   place WINDOW X Y W H           -> ok                  (moved and sized so, as a window manager restores it)
//   rect WINDOW                    -> X Y W H | none      (where it is on the screen, cut to the screen)
//   repaint WINDOW HOLD TIMEOUT    -> ms | timeout SHARE  (WINDOW covered by another window for HOLD ms, then
//                                                          uncovered: time until it shows again what it showed
//                                                          before, or the share of its pixels that it did)
//   quit
// Times are milliseconds on the monotonic clock, measured here so the caller's own delays don't count.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* dpy;

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void click(int x, int y) {
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XFlush(dpy);
}

// Pixels of a screen region, or NULL when it lies off the screen.
static XImage* grab(int x, int y, int w, int h) {
  return XGetImage(dpy, DefaultRootWindow(dpy), x, y, w, h, AllPlanes, ZPixmap);
}

static unsigned long pixel_at(XImage* image, int x, int y) {
  if (image->bits_per_pixel == 32) return ((unsigned int*)(image->data + (size_t)y * image->bytes_per_line))[x];
  return XGetPixel(image, x, y);
}

// The share of pixels two grabs of one region have alike.
static double alike(XImage* a, XImage* b) {
  long equal = 0;
  for (int y = 0; y < a->height; y++)
    for (int x = 0; x < a->width; x++) equal += pixel_at(a, x, y) == pixel_at(b, x, y);
  return (double)equal / ((double)a->width * a->height);
}

static int same(XImage* a, XImage* b) {
  size_t size = (size_t)a->bytes_per_line * a->height;
  return size == (size_t)b->bytes_per_line * b->height && memcmp(a->data, b->data, size) == 0;
}

static void probe(int x, int y, int rx, int ry, int rw, int rh, double timeout) {
  XImage* before = grab(rx, ry, rw, rh);
  if (!before) {
    puts("timeout");
    return;
  }
  double start = now_ms();
  click(x, y);
  for (;;) {
    XImage* after = grab(rx, ry, rw, rh);
    int changed = after && !same(before, after);
    if (after) XDestroyImage(after);
    double elapsed = now_ms() - start;
    if (changed) {
      printf("%.3f\n", elapsed);
      break;
    }
    if (elapsed > timeout) {
      puts("timeout");
      break;
    }
    usleep(1000);
  }
  XDestroyImage(before);
}

static int text_property(Window w, const char* atom, char* out, size_t size) {
  Atom type;
  int format;
  unsigned long n, left;
  unsigned char* data = NULL;
  Atom a = XInternAtom(dpy, atom, False);
  out[0] = 0;
  if (XGetWindowProperty(dpy, w, a, 0, 1024, False, AnyPropertyType, &type, &format, &n, &left, &data) != Success ||
      !data)
    return 0;
  if (format == 8) snprintf(out, size, "%.*s", (int)n, (char*)data);
  XFree(data);
  return out[0] != 0;
}

static long pid_of(Window w) {
  Atom type;
  int format;
  unsigned long n, left;
  unsigned char* data = NULL;
  long pid = 0;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &n,
                         &left, &data) == Success &&
      data) {
    if (n == 1) pid = (long)*(unsigned long*)data;
    XFree(data);
  }
  return pid;
}

static Window find_window(Window w, long pid, const char* title) {
  XWindowAttributes attr;
  char name[1024];
  if (w != DefaultRootWindow(dpy) && XGetWindowAttributes(dpy, w, &attr) && attr.map_state == IsViewable &&
      (text_property(w, "_NET_WM_NAME", name, sizeof name) || text_property(w, "WM_NAME", name, sizeof name)) &&
      strcmp(name, title) == 0 && (pid == 0 || pid_of(w) == pid))
    return w;
  Window root, parent, *children = NULL;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n && !found; i++) found = find_window(children[i], pid, title);
    if (children) XFree(children);
  }
  return found;
}

static void waitwin(long pid, const char* title, double timeout) {
  double start = now_ms();
  for (;;) {
    Window w = find_window(DefaultRootWindow(dpy), pid, title);
    double elapsed = now_ms() - start;
    if (w) {
      printf("%.3f %lu\n", elapsed, (unsigned long)w);
      return;
    }
    if (elapsed > timeout) {
      puts("timeout");
      return;
    }
    usleep(1000);
  }
}

static void close_request(Window w) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &e);
  XFlush(dpy);
}

// Where WINDOW is on the screen, cut to the screen; 0 when it is not there at all.
static int screen_rect(Window w, int* x, int* y, int* width, int* height) {
  XWindowAttributes attr;
  Window child;
  if (!XGetWindowAttributes(dpy, w, &attr) ||
      !XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, x, y, &child))
    return 0;
  int right = *x + attr.width, bottom = *y + attr.height;
  int screen_w = DisplayWidth(dpy, DefaultScreen(dpy)), screen_h = DisplayHeight(dpy, DefaultScreen(dpy));
  if (*x < 0) *x = 0;
  if (*y < 0) *y = 0;
  if (right > screen_w) right = screen_w;
  if (bottom > screen_h) bottom = screen_h;
  *width = right - *x;
  *height = bottom - *y;
  return *width > 0 && *height > 0;
}

static void place(Window w, int x, int y, int width, int height) {
  XMoveResizeWindow(dpy, w, x, y, (unsigned)width, (unsigned)height);
  XSync(dpy, False);
}

// What the window shows again once uncovered: nearly all of what it showed before, since a control may
// look a little different by then (a button let go, a focus frame moved).
#define SHOWN_AGAIN 0.95

static void repaint(Window w, double hold, double timeout) {
  int x, y, width, height;
  XImage* before = screen_rect(w, &x, &y, &width, &height) ? grab(x, y, width, height) : NULL;
  if (!before) {
    puts("timeout 0");
    return;
  }
  XSetWindowAttributes attr;
  attr.override_redirect = True;
  attr.background_pixel = 0xFF00FF;  // a colour no control of the program has
  Window cover = XCreateWindow(dpy, DefaultRootWindow(dpy), x, y, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attr);
  XSelectInput(dpy, cover, ExposureMask);
  XMapRaised(dpy, cover);
  XEvent e;
  XWindowEvent(dpy, cover, ExposureMask, &e);  // shown: the server has drawn it over the window
  usleep((useconds_t)(hold * 1000));
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);
  double start = now_ms();
  for (;;) {
    XImage* now = grab(x, y, width, height);
    double share = now ? alike(before, now) : 0;
    if (now) XDestroyImage(now);
    double elapsed = now_ms() - start;
    if (share >= SHOWN_AGAIN) {
      printf("%.3f\n", elapsed);
      break;
    }
    if (elapsed > timeout) {
      printf("timeout %.3f\n", share);
      break;
    }
    usleep(1000);
  }
  XDestroyImage(before);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;  // windows come and go while the tree is walked
}

int main(void) {
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xprobe: no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[2048], title[1024];
  while (fgets(line, sizeof line, stdin)) {
    int x, y, rx, ry, rw, rh;
    double timeout, hold;
    long pid;
    unsigned long w;
    if (sscanf(line, "click %d %d", &x, &y) == 2) {
      click(x, y);
      puts("ok");
    } else if (strncmp(line, "park", 4) == 0) {
      XTestFakeMotionEvent(dpy, -1, DisplayWidth(dpy, DefaultScreen(dpy)) - 1,
                           DisplayHeight(dpy, DefaultScreen(dpy)) - 1, CurrentTime);
      XFlush(dpy);
      puts("ok");
    } else if (sscanf(line, "probe %d %d %d %d %d %d %lf", &x, &y, &rx, &ry, &rw, &rh, &timeout) == 7) {
      probe(x, y, rx, ry, rw, rh, timeout);
    } else if (sscanf(line, "waitwin %ld %1023[^\t] %lf", &pid, title, &timeout) == 3) {
      waitwin(pid, title, timeout);
    } else if (sscanf(line, "maximize %lu", &w) == 1) {
      place((Window)w, 0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
      puts("ok");
    } else if (sscanf(line, "place %lu %d %d %d %d", &w, &x, &y, &rw, &rh) == 5) {
      place((Window)w, x, y, rw, rh);
      puts("ok");
    } else if (sscanf(line, "rect %lu", &w) == 1) {
      if (screen_rect((Window)w, &x, &y, &rw, &rh))
        printf("%d %d %d %d\n", x, y, rw, rh);
      else
        puts("none");
    } else if (sscanf(line, "repaint %lu %lf %lf", &w, &hold, &timeout) == 3) {
      repaint((Window)w, hold, timeout);
    } else if (sscanf(line, "close %lu", &w) == 1) {
      close_request((Window)w);
      puts("ok");
    } else if (strncmp(line, "quit", 4) == 0) {
      break;
    } else {
      puts("error");
    }
  }
  XCloseDisplay(dpy);
  return 0;
}
