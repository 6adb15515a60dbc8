#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Engine;
}

// Plays the Input commands into the app at the start of coming frames, as a device's input
// arrives: each frame's host-event phase runs the steps due, before the event system applies
// what they queued (make this before the event system so that its hook comes first).
//
// A step that finishes at once (a tap, a key) joins the steps of the next frame; a step that
// spans frames (a drag) starts on a frame of its own after everything queued before it, and
// what is queued after it starts once it has finished, as one finger does one gesture at a time.
class HeadlessInput {
 public:
  // Runs once per frame until it returns true (finished).
  using Step = std::function<bool()>;

  explicit HeadlessInput(engine::Engine& engine);
  ~HeadlessInput();
  HeadlessInput(const HeadlessInput&) = delete;
  HeadlessInput& operator=(const HeadlessInput&) = delete;

  // Queues a step that finishes in one frame.
  void Add(std::function<void()> step);
  // Queues a step that runs frame after frame until it returns true.
  void AddGesture(Step step);
  // True while steps wait.
  bool pending() const { return !frames_.empty(); }

  // Runs the steps due this frame (the host-event hook calls it).
  void RunFrame();

 private:
  struct Batch {
    std::vector<Step> steps;
    bool open = true;  // later one-frame steps may still join it
  };

  std::deque<Batch> frames_;
  bool running_ = false;
  std::shared_ptr<bool> alive_;
};
