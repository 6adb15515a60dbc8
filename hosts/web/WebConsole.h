#pragma once
#include <string_view>

#include "engine/core/Debug.h"

// The web host's console: every log line to the browser's console (warnings and errors at
// their level), and kept in the page's log (window.doda.log) for tests and the toy panel.
class WebConsole : public engine::ILogOutput {
 public:
  void Write(engine::LogType type, std::string_view message) override;
  // A line that is not the app's log but reads with it (the radio's channel, the toy's lines).
  void Line(std::string_view message);
};
