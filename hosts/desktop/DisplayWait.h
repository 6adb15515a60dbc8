#pragma once
#include <SDL2/SDL.h>

// How the desktop host sleeps at rest: on the X display's connection and an eventfd that other
// threads' posts write to, so that nothing is read from the display until something came
// (under another video driver: SDL's own wait, which a posted SDL event ends).
class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;

  // Sleeps until the display has an event, Wake was called, or ms pass (-1: no limit). False
  // when it is known that the display sent nothing meanwhile (the time ran out on the X
  // connection): then nothing needs reading from it.
  bool Wait(int ms);
  // Ends a Wait (now or the next one); safe from any thread.
  void Wake();

 private:
  void* display_ = nullptr;
  int wakeFd_ = -1;
};
