#pragma once
#include <poll.h>

#include <span>

#include <SDL2/SDL.h>

// How the desktop host sleeps at rest: on the X display's connection and an eventfd that other
// threads' posts write to, so that nothing is read from the display until something came
// (under another video driver: SDL's own wait, which a posted SDL event ends), and on the
// descriptors of what talks to the app from outside (a toy process, the D-Bus connection, a
// page helper).
class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;

  // Sleeps until the display has an event, Wake was called, one of `more` is ready or ms pass
  // (-1: no limit). False when it is known that the display sent nothing meanwhile (the time
  // ran out, or only Wake or `more` ended it): then nothing needs reading from it. Without the
  // X connection `more` cannot be waited on beside SDL's wait: the sleep is then at most
  // kPollMs, so that they are looked at that often.
  bool Wait(int ms, std::span<const pollfd> more = {});
  static constexpr int kPollMs = 100;
  // True when the display's connection itself is waited on (X11).
  bool watchesDisplay() const { return display_ != nullptr; }
  // Ends a Wait (now or the next one); safe from any thread.
  void Wake();

 private:
  void* display_ = nullptr;
  int wakeFd_ = -1;
};
