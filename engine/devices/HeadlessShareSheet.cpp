/*
 * Records and logs each share, then reports its outcome through the main-thread queue, or directly
 * when no engine is current.
 */
#include "engine/devices/HeadlessShareSheet.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

void HeadlessShareSheet::Share(const std::string& path, const std::string& mime, const std::string& title, Done done) {
  Debug::Log(fmt::format("Share: {} ({}) {}", path, mime, title));
  shared_.push_back(path);
  // Copied now, so a SetOutcome before the callback runs does not change this share.
  const ShareOutcome outcome = outcome_;
  if (outcome != ShareOutcome::Shared) Debug::LogWarning(fmt::format("Share: nothing could share {}", path));
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post([done = std::move(done), outcome] {
      if (done) done(outcome);
    });
  } else if (done) {
    done(outcome);
  }
}

}  // namespace engine
