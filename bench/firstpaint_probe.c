/* firstpaint_probe PROGRAM ARGS...: milliseconds from the start of PROGRAM to
 * its first viewable top-level window wider than 300 pixels, and to the
 * picture's magenta at a 20 x 20 probe (PX, PY: its centre, default the
 * middle of a 1920 x 1080 screen). Polls every millisecond with one small
 * XGetImage, so the probe neither waits long between looks nor loads the
 * X server. Prints "window MS picture MS" and stops the program. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int Known(const Window* list, unsigned n, Window w) {
  for (unsigned i = 0; i < n; ++i)
    if (list[i] == w) return 1;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s PROGRAM ARGS...\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no X display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  const int cx = getenv("PX") ? atoi(getenv("PX")) : 960, cy = getenv("PY") ? atoi(getenv("PY")) : 540;
  Window r, p, *kids = NULL;
  unsigned before = 0;
  XQueryTree(d, root, &r, &p, &kids, &before);  /* windows there before the start do not count */
  const double t0 = Now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double window = -1, picture = -1;
  while (Now() - t0 < 10000 && picture < 0) {
    if (window < 0) {
      Window* now = NULL;
      unsigned n = 0;
      XQueryTree(d, root, &r, &p, &now, &n);
      for (unsigned i = 0; i < n && window < 0; ++i) {
        XWindowAttributes a;
        if (!Known(kids, before, now[i]) && XGetWindowAttributes(d, now[i], &a) && a.map_state == IsViewable &&
            a.width > 300)
          window = Now() - t0;
      }
      if (now) XFree(now);
    }
    XImage* im = XGetImage(d, root, cx - 10, cy - 10, 20, 20, AllPlanes, ZPixmap);
    if (im) {
      long red = 0, green = 0, blue = 0;
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
          const unsigned long px = XGetPixel(im, x, y);
          red += (px >> 16) & 255, green += (px >> 8) & 255, blue += px & 255;
        }
      XDestroyImage(im);
      if (red / 400 > 128 && green / 400 < 77 && blue / 400 > 128) picture = Now() - t0;
    }
    usleep(1000);
  }
  if (kids) XFree(kids);
  if (picture < 0)
    printf("window %.0f picture none\n", window);
  else
    printf("window %.0f picture %.0f\n", window, picture);
  fflush(stdout);
  kill(pid, SIGTERM);
  usleep(300000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  return picture < 0;
}
