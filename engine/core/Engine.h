#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/IClock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoad.h"
#include "engine/core/TaskScheduler.h"

namespace engine {

// What a host plugs into the frame loop's phases.
struct FrameHooks {
  std::function<void()> hostEvents;  // phase 1: input, focus, device callbacks
  std::function<void()> tweens;      // phase 6
  std::function<void()> render;      // phase 7 (desktop host only)
};

// The frame loop and the scene tree. Every frame runs nine phases in order: host events,
// pending Starts, Update, timed tasks, LateUpdate, tweens, render, end-of-frame tasks, and the
// deferred destroys (followed by a pending scene switch).
class Engine {
 public:
  enum Phase { HostEvents = 1, Starts, Updates, Tasks, LateUpdates, Tweens, Render, EndOfFrameTasks, Destroys };

  // The clock defaults to a 60 Hz virtual clock.
  explicit Engine(std::unique_ptr<IClock> clock = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The live engine (the latest one made that still exists).
  static Engine* current();

  // Runs one frame.
  void RunFrame();
  void RunFrames(int count);
  // Runs frames until at least `seconds` of unscaled time have passed.
  void RunFor(double seconds);

  Scene& activeScene() { return *active_; }
  // Where nodes that survive scene switches live.
  Scene& persistentScene() { return *persistent_; }

  // Makes a node under `parent` (or at the top of the active scene).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Copies a subtree with its components under `parent` (or at the top of the active scene).
  Node* Instantiate(const Node& original, Node* parent = nullptr);
  // Copies a subtree under `parent` keeping its name; references inside it point at the copy.
  // Needs no live engine (asset loading places prefabs with it).
  static Node* CopyInto(const Node& original, Node& parent);
  // Destroys a node (with its subtree) or a component at the end of the frame.
  void Destroy(Node* node);
  void Destroy(Component* component);
  // A node by path from the top of the active scene, then of the persistent one.
  Node* Find(std::string_view path) const;
  // The first node with this name in the active scene, then in the persistent one.
  Node* FindByName(std::string_view name) const;

  using SceneBuilder = std::function<void(Scene&)>;
  // Declares how to build a scene by name.
  void RegisterScene(std::string name, SceneBuilder builder);
  // Switches to a scene at the end of this frame; false (error line) for an unknown name.
  bool LoadScene(const std::string& name);
  // Starts loading a scene: the next frame reports progress 0.9, the one after makes it active.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);

  // The app gained or lost focus / was paused or resumed; delivered in the host-event phase.
  void SetFocus(bool focused);
  void SetPause(bool paused);

  // The user asked the app to quit (Ctrl+Q); the host ends its loop after the frame.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  FrameHooks& hooks() { return hooks_; }
  MainThreadQueue& mainThread() { return mainThread_; }
  TaskScheduler& tasks() { return tasks_; }
  IClock& clock() { return *clock_; }
  Phase phase() const { return phase_; }

  // Time values (see Time).
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return realtime_; }
  int64_t frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  // True when anything drawn in either scene changed since the last call (true the first
  // time): the host's one question per frame before it draws.
  bool TakeScreenChanges();
  // The mark the last TakeScreenChanges compared with: nodes ChangedSince it changed then (or later).
  uint64_t lastScreenMark() const { return lastScreenMark_; }
  // Time's values read in an Update or LateUpdate: a component watching the clock there moves
  // on with time alone, so a host that sleeps at rest keeps running frames for it (unless the
  // component said with WakeIn when it next has something to do).
  void NoteClockRead() {
    if ((phase_ == Updates || phase_ == LateUpdates) && updateClock_ == UpdateClock::None) {
      updateClock_ = UpdateClock::Read;
    }
  }
  // Called from an Update or LateUpdate that counts time: it has nothing to do for this many
  // unscaled seconds, so a host at rest may sleep until then.
  void WakeIn(double seconds);
  // True when, in the last frame, an Update or LateUpdate read the clock without saying when
  // it next needs a frame.
  bool clockPolled() const { return clockPolled_; }
  // The types of the components whose Update or LateUpdate did so in the last frame (to find
  // what keeps a resting host awake).
  const std::vector<std::string_view>& clockPollers() const { return clockPollers_; }
  // Unscaled seconds from the last frame until the earliest WakeIn of its Updates (infinity
  // when none).
  double secondsToRequestedWake() const { return requestedWake_ - unscaledTime_; }
  // True while a scene switch or an asynchronous load waits for the next frames.
  bool sceneSwitchPending() const { return pendingLoad_ != nullptr || !pendingScene_.empty(); }
  // The tree changed shape or activation: the update order is rebuilt before it is next used.
  void NoteTreeChanged() { dirty_ = true; }

 private:
  friend class Node;
  friend class Component;

  static bool Runs(const Component* c);
  void MarkDirty() { dirty_ = true; }
  void QueueStart(Component& c);
  void RebuildIfDirty();
  void Collect(Node& n);
  void RunStarts();
  void RunDestroys();
  void Teardown(Node& node);
  void TeardownComponent(Component& c);
  void SwitchScene(const std::string& name);
  void DeliverFocus(bool focused, bool pause);
  static std::unique_ptr<Node> CloneTree(const Node& original, CloneMap& map);

  std::unique_ptr<IClock> clock_;
  TaskScheduler tasks_;
  MainThreadQueue mainThread_;
  FrameHooks hooks_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::string pendingScene_;
  std::shared_ptr<SceneLoad> pendingLoad_;
  int64_t pendingLoadFrame_ = 0;

  enum class UpdateClock { None, Read, Scheduled };
  // How the component running its Update now uses the clock.
  UpdateClock updateClock_ = UpdateClock::None;
  void EndUpdateOf(const Component& c);
  bool clockRead_ = false;
  std::vector<std::string_view> clockReaders_;
  std::vector<std::string_view> clockPollers_;
  bool clockPolled_ = false;
  double nextWake_ = std::numeric_limits<double>::infinity();
  double requestedWake_ = std::numeric_limits<double>::infinity();
  uint64_t screenMark_ = 0;
  uint64_t lastScreenMark_ = 0;
  std::vector<Component*> behaviours_;
  // The components whose Update / LateUpdate does something (the ones left on the default are
  // dropped after their first call).
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  bool dirty_ = true;
  bool quitRequested_ = false;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startRunning_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  struct FocusEvent {
    bool value;
    bool pause;
  };
  std::vector<FocusEvent> focusEvents_;

  Phase phase_ = HostEvents;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realtime_ = 0;
  int64_t frameCount_ = 0;
  float timeScale_ = 1;
  Engine* previous_ = nullptr;
};

}  // namespace engine
