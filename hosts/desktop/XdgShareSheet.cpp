/*
 * Checks the path, starts the mail program with the file attached and then reports back through
 * done. A false return means that done is not called.
 */
#include "hosts/desktop/XdgShareSheet.h"

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

bool XdgShareSheet::Share(const std::string& path, const std::string&, const std::string& title,
                          std::function<void()> done) {
  bool control = false;
  // As unsigned char, UTF-8 bytes from 0x80 up are not taken for control characters.
  for (unsigned char c : path) control = control || c < 0x20 || c == 0x7F;
  // An absolute path cannot pass for an option.
  if (path.empty() || path.front() != '/' || control) {
    engine::Debug::LogError(fmt::format("Share: refused '{}'", path));
    return false;
  }
  const int rc = children_.Start({program_, "--subject", title, "--attach", path});
  if (rc != 0) {
    engine::Debug::LogError(fmt::format("Share: cannot start {} ({})", program_, std::strerror(rc)));
    return false;
  }
  engine::Debug::Log(fmt::format("Share: {} --attach {}", program_, path));
  // With an engine the callback goes through its main-thread queue; without one it runs before
  // Share returns.
  if (engine::Engine* engine = engine::Engine::current()) {
    engine->mainThread().Post([done = std::move(done)] {
      if (done) done();
    });
  } else if (done) {
    done();
  }
  return true;
}
