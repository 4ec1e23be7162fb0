/* Prints "<CLOCK_REALTIME ns> <window>" for every window mapped on the
   root (under a window manager: the frames), after a line "ready". */
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>

int main(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != MapNotify) continue;
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    printf("%lld %lu\n", (long long)t.tv_sec * 1000000000LL + t.tv_nsec, (unsigned long)e.xmap.window);
    fflush(stdout);
  }
}
