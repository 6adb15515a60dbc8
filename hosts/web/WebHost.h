#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Vector2.h"
#include "engine/platform/FixedDeviceInfo.h"
#include "engine/platform/HeadlessPermissions.h"
#include "engine/platform/SystemWallClock.h"
#include "hosts/desktop/PhoneLayout.h"
#include "korvane/analytics/HeadlessAnalytics.h"

class AppComposition;
class CanvasFontMetrics;
class CanvasRenderer;
class SimulatedBLECentral;
class WebAudioOutput;
class WebBluetoothCentral;
class WebConsole;
class WebMoviePlayer;
class WebPreferenceStore;
class WebKeepAwake;
class WebMedia;
class WebUrlOpener;
class WebWebViews;
class ToyMemory;
namespace engine {
class EventSystem;
class RealClock;
}

// The app in a browser page: an engine on the real clock, preferences in localStorage, the
// browser's language and locale, the wall clock of the page's time zone, the virtual toy in
// the page (`?toy=sim`, the default), the real toy over Web Bluetooth (`?toy=ble`) or no radio
// (`?toy=none`), sound through Web Audio, the splash movie in a <video> element, web
// addresses in a new tab, in-app web views as frames over the canvas, the screen kept on
// with the browser's wake lock, the camera, microphone, recorder, gallery and sharing of the
// browser (WebMedia), and the app as
// every host composes it. The page calls Frame() from requestAnimationFrame, or at rest from
// one timer set for the next thing due: queued pointer, key and focus input goes to the event
// system, the engine runs its frame and the canvas is redrawn when what it shows changed.
class WebHost {
 public:
  enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

  // toy: "sim", "ble" or "none"; seed: of the app's and the virtual toy's random draws (none: the clock).
  WebHost(const std::string& toy, std::optional<uint32_t> seed);
  ~WebHost();
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The one host of the page (nullptr before main made it).
  static WebHost* instance();

  const std::string& error() const { return error_; }
  // One frame of the engine.
  void Frame();
  // Whether the page is at rest: nothing drawn and no input for a while, so that the frames can
  // wait for the next thing due (WebMain then runs them on a timer instead of every animation frame).
  bool resting() const { return quietFrames_ >= kQuietFramesToRest; }
  // Seconds until the app next has work (0: now; infinity: nothing is due until input or an
  // event from the page).
  double SecondsToNextWork() const;
  // The page waited on purpose until the next work was due: the next frame's delta counts whole.
  void SleptOnPurpose();
  // Input or a change from the page: the next frames come at the animation frame rate again.
  void Wake() { quietFrames_ = 0; }
  // The canvas' size in canvas pixels and in CSS pixels (they differ by the device pixel ratio).
  void Resize(float pixelsWide, float pixelsHigh, float cssWide, float cssHigh);
  // The assets the page fetches after the first frame (the sounds, the records) are in the
  // file system.
  void LaterAssetsArrived() { laterIn_ = true; }
  // Draws the last frame again over the whole canvas (for the tests' comparison).
  void RedrawWhole();
  // A pointer (mouse, pen or finger; id: the browser's pointerId) at a CSS point of the canvas.
  void Pointer(PointerPhase phase, int id, float x, float y);
  void Key(bool down, const std::string& name);
  void Text(const std::string& text);
  void Visible(bool visible);

  // A line for the virtual toy's controls ("accept", "drop", ...); its answer.
  std::string ToyControl(const std::string& line);
  // The virtual toy's state as one line ("toy: unreachable" without it, "" with no toy).
  std::string ToyState() const;
  // The id the app authenticates with (empty before the toy link exists).
  std::string AuthenticationId() const;
  // The CSS point of the canvas where a tap lands on the first active node that `what` names
  // (its nearest button, or the node itself): "text:Some label" (the node showing it) or a
  // path of node names ("BLESettings.buttonDeviceConectedOK"); "" when none is on screen.
  std::string Locate(const std::string& what) const;

  engine::Engine& engine() { return *engine_; }
  engine::EventSystem& eventSystem();

 private:
  struct Input {
    int kind;  // 0 pointer, 1 key down, 2 key up, 3 text
    PointerPhase phase;
    int id;
    engine::Vector2 at;
    std::string text;
  };
  void Apply(const Input& in);
  int PointerId(int browserId, bool create);
  // A text field that took or lost the focus: the page's input element follows it.
  void FollowTextFocus();

  std::string error_;
  std::unique_ptr<WebConsole> console_;
  std::unique_ptr<WebPreferenceStore> prefs_;
  engine::FixedDeviceInfo deviceInfo_;
  Korvane::Core::Analytics::HeadlessAnalytics analytics_;
  engine::SystemWallClock wallClock_;
  engine::HeadlessPermissions permissions_;
  std::unique_ptr<SimulatedBLECentral> radio_;
  std::unique_ptr<WebBluetoothCentral> bluetooth_;
  std::unique_ptr<engine::Engine> engine_;
  engine::RealClock* realClock_ = nullptr;  // the engine's own
  std::unique_ptr<CanvasFontMetrics> metrics_;
  std::unique_ptr<CanvasRenderer> renderer_;
  std::unique_ptr<WebUrlOpener> urlOpener_;
  std::unique_ptr<WebWebViews> webViews_;
  std::unique_ptr<WebKeepAwake> keepAwake_;
  std::unique_ptr<ToyMemory> toyMemory_;
  std::unique_ptr<WebAudioOutput> audio_;
  std::unique_ptr<WebMoviePlayer> movie_;
  std::unique_ptr<WebMedia> media_;
  std::unique_ptr<AppComposition> composition_;
  PhoneLayout layout_;
  engine::Vector2 pixels_{PhoneLayout::kPhoneWidth, PhoneLayout::kPhoneHeight};
  engine::Vector2 css_{PhoneLayout::kPhoneWidth, PhoneLayout::kPhoneHeight};
  std::vector<Input> queue_;
  std::map<int, int> pointers_;
  uint64_t signature_ = 0;
  bool drawn_ = false;
  bool laterIn_ = false;
  bool textFocused_ = false;
  bool drawnThisFrame_ = false;
  // Frames in a row that drew nothing and had no input.
  static constexpr int kQuietFramesToRest = 3;
  // How often a component that polls the clock is given a frame at rest, and, for
  // kSettleSeconds after the last frame drawn or input taken, the whole app.
  static constexpr double kPollSeconds = 0.1;
  static constexpr double kSettleSeconds = 2;
  int quietFrames_ = 0;
  double lastActivity_ = 0;  // unscaled engine seconds
};
