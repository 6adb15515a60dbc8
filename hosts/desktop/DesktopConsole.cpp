#include "hosts/desktop/DesktopConsole.h"

#include <fmt/format.h>

void DesktopConsole::Write(engine::LogType type, std::string_view message) {
  const char* level = "";
  switch (type) {
    case engine::LogType::Warning: level = "warning: "; break;
    case engine::LogType::Error: level = "error: "; break;
    case engine::LogType::Exception: level = "exception: "; break;
    default: break;
  }
  fmt::print("{}{}\n", level, message);
  std::fflush(stdout);
  if (tap_) tap_(message);
}

void DesktopConsole::Line(std::string_view message) {
  fmt::print("{}\n", message);
  std::fflush(stdout);
  if (tap_) tap_(message);
}
