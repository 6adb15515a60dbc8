#pragma once
#include <cstdio>
#include <functional>
#include <string_view>

#include "engine/core/Debug.h"

// The desktop host's console: every log line on standard output as it happens (warnings and
// errors with their level in front), flushed so that a test reading the output sees it.
class DesktopConsole : public engine::ILogOutput {
 public:
  void Write(engine::LogType type, std::string_view message) override;
  // A line that is not the app's log but reads with it (the radio's channel, the toy's lines).
  void Line(std::string_view message);
  // Also hands every line (log and side lines alike) to a listener (tests; empty: none).
  void SetTap(std::function<void(std::string_view line)> tap) { tap_ = std::move(tap); }

 private:
  std::function<void(std::string_view)> tap_;
};
