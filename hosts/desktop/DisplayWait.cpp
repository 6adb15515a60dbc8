/*
 * Sleeps in poll on the X connection, the eventfd and the caller's descriptors, or in SDL's wait
 * when there is no X connection or no eventfd. display_ and wakeFd_ are either both set or both
 * unset, and Wake and Wait choose their way by them.
 */
#include "hosts/desktop/DisplayWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include <SDL2/SDL_syswm.h>
#ifdef DODA_HAVE_X11
#include <X11/Xlib.h>
#endif

DisplayWait::DisplayWait([[maybe_unused]] SDL_Window* window) {
#ifdef DODA_HAVE_X11
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) display_ = wm.info.x11.display;
#endif
  if (display_) wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // Without the eventfd, Wake pushes an SDL event and SDL's own wait is used.
  if (wakeFd_ < 0) display_ = nullptr;
}

DisplayWait::~DisplayWait() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

void DisplayWait::Wake() {
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
    return;
  }
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

bool DisplayWait::Wait(int ms, std::span<const pollfd> more) {
  // Events already in SDL's queue would not wake poll.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
#ifdef DODA_HAVE_X11
  if (display_) {
    Display* display = static_cast<Display*>(display_);
    // Requests still buffered in Xlib must go out first, or the answers waited for might not come.
    XFlush(display);
    // Events Xlib already read (with a reply, say) would not make the connection readable.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    std::vector<pollfd> fds{{ConnectionNumber(display), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    fds.insert(fds.end(), more.begin(), more.end());
    const int ready = poll(fds.data(), fds.size(), ms);
    // Reading resets the counter, so several Wakes end one Wait together.
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      uint64_t posted = 0;
      [[maybe_unused]] ssize_t n = read(wakeFd_, &posted, sizeof posted);
    }
    // A failed poll counts as possible display events, so the caller reads rather than misses
    // them.
    return ready != 0 && (fds[0].revents != 0 || ready < 0);
  }
#endif
  if (!more.empty() && (ms < 0 || ms > kPollMs)) ms = kPollMs;
  SDL_WaitEventTimeout(nullptr, ms);
  return true;
}
