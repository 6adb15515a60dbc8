// Counts the frames a window presents, from outside it: the X server's damage reports on the
// window (one per present that changed its pixels, each taken away before the next), over a
// span. Usage: DamageCount WINDOW-ID SECONDS; prints the count.
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(display, &eventBase, &errorBase)) return 1;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::atof(argv[2]));
  long reports = 0;
  for (;;) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == eventBase + XDamageNotify) {
        ++reports;
        XDamageSubtract(display, damage, None, None);
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
  std::printf("%ld\n", reports);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
