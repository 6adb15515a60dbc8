#pragma once
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "hosts/headless/CommandTable.h"

class DesktopHost;

// `doda --script FILE` with a window: runs the headless command language's lines against the
// desktop host, on its real clock (frames paced and sleeping at rest as without a script). The
// commands of scripted use are there: Time (wait, frames, until, never), Input (tap, press,
// release, key), Environment (focus, pause, perm) and Toy (the virtual toy's controls), now and
// quit; any other command fails as one the desktop does not run. Answers and "error: line N:
// WHY" lines go to `out`.
class DesktopScript {
 public:
  // Commands acting on host (which must outlive this object); keepGoing: a failing command is
  // reported and the script goes on.
  DesktopScript(DesktopHost& host, std::ostream& out, bool keepGoing);

  // Runs every line of in, until its end, `quit` or the window's closing; the exit status: 0,
  // or 2 when a command failed (the first one ends the script unless keepGoing).
  int Run(std::istream& in);
  // A console line of the app (what `until` and `never` search).
  void Line(std::string_view line);

 private:
  using Error = CommandTable::Error;

  Error Wait(const CommandLine& line);
  Error Frames(const CommandLine& line);
  Error Until(const CommandLine& line, bool never);
  Error Pointer(const CommandLine& line, bool down, bool up);
  Error Key(const CommandLine& line);
  Error Toy(const CommandLine& line);
  Error Perm(const CommandLine& line);
  Error Switch(const CommandLine& line);
  // Searches the lines printed since the last match; true (and drops them through it) on a match.
  bool Consume(std::string_view text);
  void Answer(std::string_view text);

  DesktopHost& host_;
  std::ostream& out_;
  bool keepGoing_;
  bool quit_ = false;
  CommandTable table_;
  std::deque<std::string> lines_;
};
