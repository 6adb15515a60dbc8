#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "hosts/headless/CommandTable.h"
#include "hosts/headless/HeadlessOptions.h"

class HeadlessApp;
class HeadlessCommands;
class HeadlessConsole;

// `doda --headless`: runs the app on the virtual clock and feeds it commands from a script, from
// standard input or from the interactive prompt. Every console line of the app goes to `out`
// as it happens; so do command answers and "error: line N: WHY" lines.
class HeadlessHost {
 public:
  // The exit status of a failed run (a failing command, a usage error).
  static constexpr int kFailed = 2;

  // Runs `doda` with these arguments (after the program name); returns the exit status.
  // inIsTerminal says whether `in` is a terminal (then, without --script, the prompt is shown).
  static int Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err,
                  bool inIsTerminal);

  // Sets the app up with its console on out. No frame has run yet: the app starts with the
  // first frame a command runs, so `device ...` lines before it are what the app starts with.
  HeadlessHost(const HeadlessOptions& options, std::ostream& out);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // Runs every line of in. In a script the first failure ends the run (unless --keep-going);
  // at the prompt ("doda> " before each line) failures are reported and the session goes on.
  // Returns the exit status: 0, or kFailed when a command failed outside the prompt.
  int Run(std::istream& in, bool prompt);
  // Runs one line (number counts from 1 for error lines); false when it failed.
  bool Execute(std::string line, int number);
  // True once `quit` was run.
  bool quitRequested() const { return quit_; }

  // The running app.
  HeadlessApp& app() { return *app_; }
  // Why the app could not be set up (empty when it was).
  const std::string& error() const { return error_; }

 private:
  HeadlessOptions options_;
  std::unique_ptr<HeadlessConsole> console_;
  std::unique_ptr<HeadlessApp> app_;
  std::unique_ptr<HeadlessCommands> commands_;
  CommandTable table_;
  bool quit_ = false;
  std::string error_;
};
