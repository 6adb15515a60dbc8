/*
 * Hands each line to the page's DodaWeb.log with a level: 0 for plain lines, 1 for warnings, 2 for
 * errors, exceptions and asserts.
 */
#include "hosts/web/WebConsole.h"

#include <emscripten.h>

// The length goes along because a string_view need not end in a zero byte.
EM_JS(void, doda_web_log, (int level, const char* text, int length), {
  DodaWeb.log(level, UTF8ToString(text, length));
});

void WebConsole::Write(engine::LogType type, std::string_view message) {
  int level = 0;
  if (type == engine::LogType::Warning) level = 1;
  if (type == engine::LogType::Error || type == engine::LogType::Exception || type == engine::LogType::Assert) level = 2;
  doda_web_log(level, message.data(), static_cast<int>(message.size()));
}

void WebConsole::Line(std::string_view message) { doda_web_log(0, message.data(), static_cast<int>(message.size())); }
