#pragma once

// Base of the argument records of the game event bus. A record is made by the sender for one
// send and shared by every listener of it; a listener knows from the event which record to
// expect and reads it as that record.
class GameEventArgs {
 public:
  GameEventArgs() = default;
  virtual ~GameEventArgs() = default;
};
