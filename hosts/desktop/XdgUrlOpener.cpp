/*
 * Checks an address, logs it and starts the opener program with it; a refused address is only
 * logged, while a failed start is also reported through ReportFailed.
 */
#include "hosts/desktop/XdgUrlOpener.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Debug.h"

void XdgUrlOpener::OpenURL(const std::string& url) {
  bool control = false;
  for (unsigned char c : url) control = control || c < 0x20 || c == 0x7F;
  if (url.empty() || url.front() == '-' || control) {
    engine::Debug::LogError(fmt::format("Open URL: refused '{}'", url));
    return;
  }
  engine::Debug::Log(fmt::format("Open URL: {}", url));
  const int rc = children_.Start({program_, url});
  if (rc != 0) {
    engine::Debug::LogError(fmt::format("Open URL: cannot start {} ({})", program_, std::strerror(rc)));
    // The system's reason stays in the log; the report names only the program.
    ReportFailed(url, fmt::format("cannot start {}", program_));
  }
}
