#pragma once
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Debug.h"

class RotatingLogFile;

// The desktop host's console. Every line (the app's log, the radio's channel, the toy's lines)
// goes to the log file with the wall-clock time in front; the terminal gets warnings and errors
// (their level in front) and notices, or every line when verbose (or when there is no log file).
// Standard output is flushed after each line so that a reader of the output sees it at once.
class DesktopConsole : public engine::ILogOutput {
 public:
  // logFile empty: no file, every line printed.
  explicit DesktopConsole(const std::filesystem::path& logFile = {}, bool verbose = false);
  ~DesktopConsole() override;

  void Write(engine::LogType type, std::string_view message) override;
  // A line that is not the app's log but reads with it (the radio's channel, the toy's lines).
  void Line(std::string_view message);
  // A line for the user, printed whether verbose or not (where the log is, a file saved).
  void Notice(std::string_view message);
  // Also hands every line (log and side lines alike) to a listener (tests; empty: none).
  void SetTap(std::function<void(std::string_view line)> tap) { tap_ = std::move(tap); }
  // Also hands every line to a running script (what its `until` searches; empty: none).
  void SetScriptTap(std::function<void(std::string_view line)> tap) { scriptTap_ = std::move(tap); }
  // The log file (empty when there is none, or it could not be opened).
  std::filesystem::path logFile() const;
  // True when every line is printed on the terminal.
  bool printsEverything() const { return printAll_; }

 private:
  void Put(std::string_view level, std::string_view message, bool print);

  std::unique_ptr<RotatingLogFile> file_;
  bool printAll_ = true;
  std::function<void(std::string_view)> tap_;
  std::function<void(std::string_view)> scriptTap_;
};
