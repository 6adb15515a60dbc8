/*
 * Pairs one waiting callback with one prepared answer, whichever comes first, and delivers as soon
 * as both are there.
 */
#include "engine/devices/HeadlessFileChooser.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace engine {

void HeadlessFileChooser::Open(const std::string& title, const std::string& mime, const std::string&, Chosen onChosen) {
  Debug::Log(fmt::format("File chooser: {} ({})", title, mime));
  waiting_ = std::move(onChosen);
  // Tests whether an answer is set, not whether it has text, so a prepared cancel (an empty path)
  // is delivered too.
  if (answer_) Deliver();
}

void HeadlessFileChooser::Answer(std::string path) {
  answer_ = std::move(path);
  if (waiting_) Deliver();
}

void HeadlessFileChooser::Deliver() {
  // Both members are emptied before the callback runs, so it can open the chooser again without
  // meeting the old answer.
  auto done = std::exchange(waiting_, nullptr);
  std::string path = std::exchange(answer_, std::nullopt).value_or("");
  auto run = [done = std::move(done), path] {
    if (done) done(path);
  };
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post(std::move(run));
  } else {
    run();
  }
}

}  // namespace engine
