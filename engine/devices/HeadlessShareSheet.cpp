/*
 * Logs and records each shared path and reports success, leaving the completion callback to the
 * main-thread queue, or calling it directly when there is no engine.
 */
#include "engine/devices/HeadlessShareSheet.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

bool HeadlessShareSheet::Share(const std::string& path, const std::string& mime, const std::string& title,
                               std::function<void()> done) {
  Debug::Log(fmt::format("Share: {} ({}) {}", path, mime, title));
  shared_.push_back(path);
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post([done = std::move(done)] {
      if (done) done();
    });
  } else if (done) {
    done();
  }
  return true;
}

}  // namespace engine
