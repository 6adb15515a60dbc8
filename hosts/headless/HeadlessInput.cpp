/*
 * Chains itself behind the engine's existing host-event hook and runs the front batch of a queue
 * once per frame. Add and AddGesture fill the queue, and RunFrame holds the front batch back until
 * its steps have returned true.
 */
#include "hosts/headless/HeadlessInput.h"

#include "engine/core/Engine.h"

HeadlessInput::HeadlessInput(engine::Engine& engine) : alive_(std::make_shared<bool>(true)) {
  auto before = std::move(engine.hooks().hostEvents);
  engine.hooks().hostEvents = [before = std::move(before), alive = alive_, this] {
    if (before) before();
    if (*alive) RunFrame();
  };
}

HeadlessInput::~HeadlessInput() {
  // The hook may outlive this object inside the engine; it checks the flag first.
  *alive_ = false;
}

void HeadlessInput::Add(std::function<void()> step) {
  Step once = [step = std::move(step)] {
    step();
    return true;
  };
  // Tap, tap, drag, tap makes three batches: both taps, the drag, then the last tap, since a
  // gesture's batch is closed.
  if (frames_.empty() || !frames_.back().open) frames_.emplace_back();
  frames_.back().steps.push_back(std::move(once));
}

void HeadlessInput::AddGesture(Step step) {
  Batch batch;
  batch.steps.push_back(std::move(step));
  batch.open = false;
  frames_.push_back(std::move(batch));
}

void HeadlessInput::RunFrame() {
  if (frames_.empty() || running_) return;
  running_ = true;
  Batch& batch = frames_.front();
  std::vector<Step> left;
  for (auto& step : batch.steps) {
    if (!step()) left.push_back(std::move(step));
  }
  if (left.empty()) {
    frames_.pop_front();
  } else {
    frames_.front().steps = std::move(left);
    frames_.front().open = false;
  }
  running_ = false;
}
