#pragma once
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>

#include "engine/core/Vector2.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/PhoneLayout.h"

namespace engine {
class Engine;
class EventSystem;
class Node;
}  // namespace engine
class DesktopApp;
class DesktopConsole;
class DisplayWait;
class FfmpegMoviePlayer;
class MixerAudioOutput;
class ShakeVibration;
class ToyPanel;
class TtfFontMetrics;
class TtfFonts;
class WidgetRenderer;
class XdgUrlOpener;
class DesktopWebViews;

// `doda` with a display: the phone-shaped SDL2 window (540 × 960 logical pixels, resizable,
// letterboxed, drawn at the drawable size so that it is sharp on high-density screens) with
// the virtual toy's panel beside it, running the app on the real clock.
//
// Each frame: SDL events become the event system's pointer (mouse, and each finger as its own
// pointer), key and text input, focus and pause; the engine runs its frame and, in its render
// phase, the widget tree is drawn into the phone, then the full-screen movie over it, then the
// toy panel. Devices plugged in: the FFmpeg movie player, xdg-open for web addresses, the
// shake of the phone for vibration, SDL2_mixer for sound (when an audio device opens), the
// real font's metrics for text layout.
class DesktopHost {
 public:
  static constexpr int kFailed = 2;
  // Unchanged frames in a row before the loop sleeps; the longest sleep (seconds) while
  // something only polling sees works (a component reading the clock without WakeIn, a mail send).
  static constexpr int kFramesBeforeSleep = 3;
  static constexpr double kBusySleep = 0.1;
  // For this long after the last frame that drew the phone (not only the toy panel) or event
  // taken, the loop still looks every
  // kBusySleep (for what waits by polling in its Update); after it, only what is due wakes it.
  static constexpr double kSettleSeconds = 2;
  // Allocations of this size and more get memory maps of their own (see Main).
  static constexpr int kOwnMapBytes = 256 * 1024;

  // True when a window can be opened: SDL_VIDEODRIVER, DISPLAY or WAYLAND_DISPLAY is set.
  static bool HasDisplay();
  // Runs `doda` with these arguments (after the program name); returns the exit status.
  static int Main(std::span<const std::string_view> args);

  // Opens the window and sets the app up; error() says why when it could not.
  explicit DesktopHost(const DesktopOptions& options);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  const std::string& error() const { return error_; }
  const DesktopOptions& options() const { return options_; }
  // Runs frames until the window closes (or the screenshot is saved), or the --script to its
  // end; the exit status.
  int Run();
  // Runs paced frames (sleeping at rest) until done() holds after a frame, the host's clock
  // reaches `until`, or the host stops; false once it stopped. On a fixed-step clock frames run
  // back to back.
  bool RunLoop(double until, const std::function<bool()>& done);
  // False once the host should stop (the window closed, quit).
  bool running() const { return running_ && error_.empty(); }
  // A script's pointer 0 going down and/or up at a point of the phone's screen, as the mouse's
  // would (taken at the start of the next frame).
  void ScriptPointer(engine::Vector2 screen, bool down, bool up);
  // One frame: events, the engine's frame (drawing in its render phase), present. False once
  // the host should stop.
  bool Step();

  // Draws the current state into the back buffer and reads it back (no engine frame runs).
  // The caller frees the surface; nullptr on failure.
  SDL_Surface* Capture();
  // Saves a surface as PNG; false (error line) on failure.
  static bool SavePng(SDL_Surface* surface, const std::string& file);

  engine::Engine& engine();
  engine::EventSystem& eventSystem();
  DesktopApp& app() { return *app_; }
  const PhoneLayout& layout() const { return layout_; }
  SDL_Window* window() const { return window_; }
  ToyPanel* panel() { return panel_.get(); }
  ShakeVibration& vibration() { return *vibration_; }
  FfmpegMoviePlayer& movie() { return *movie_; }
  XdgUrlOpener& urlOpener() { return *urlOpener_; }
  DesktopConsole& console() { return *console_; }
  // The sound output (nullptr when no audio device opened).
  MixerAudioOutput* audio() { return audio_.get(); }
  // The centre of a node's rectangle in window coordinates (where a click on it lands).
  engine::Vector2 WindowPointOf(const engine::Node& node) const;
  // A drawable point in window coordinates.
  engine::Vector2 DrawableToWindow(engine::Vector2 drawable) const;
  // Frames presented so far (an unchanged frame is not).
  int framesPresented() const { return framesPresented_; }
  // Seconds until the next thing that is due: a timed task, a tween, the toy's next event, a
  // countdown on the panel, the caret's blink, a clip's loop (infinity: only an event wakes).
  double SecondsToNextWork();
  // Sleeps until an event (the window's, or work posted from another thread) or seconds pass.
  void WaitForWork(double seconds);
  // Wake-ups of the loop so far (WaitForWork returning), for the idle tests.
  int wakeUps() const { return wakeUps_; }
  // Seconds since the host started: the real clock, or the fixed-step one when the options set
  // a step.
  double now() const;
  // The data folder (--data-dir, else the headless host's default).
  std::filesystem::path DataDir() const;
  // Saves the toy link's log to DATA/logs (Ctrl+L) and names the file on the console; the
  // file, or nothing (a warning) when it could not be saved.
  std::optional<std::filesystem::path> SaveLinkLog();

 private:
  // The steps of setting up, in order: each returns why it failed (empty: it did not).
  // The console with its log file, and the assets folder.
  void OpenConsole();
  // SDL, its fonts and images, and (when an audio device opens) its mixer.
  std::string InitSdl();
  // The window, sized to fit the screen, and the wait on its display.
  std::string OpenWindow();
  // The renderer (GL with a GPU, else SDL's software one) and the fonts.
  std::string MakeRenderer();
  // The window's devices: vibration, the movie player, the URL opener, the web views.
  std::string PlugDevices();
  // The sound output and the movie's sound, when the mixer opened.
  std::string OpenSound();
  // The app itself, the widget renderer, the toy panel, and the loop's hooks into the engine.
  std::string MakeApp();
  void UpdateLayout();
  // Runs the --script; its exit status.
  int RunScript();
  // Takes every event SDL has (the display is read once).
  void PumpEvents();
  void HandleEvent(const SDL_Event& e);
  // Where a mouse button event happened, in window coordinates.
  engine::Vector2 ButtonPoint(const SDL_MouseButtonEvent& button) const;
  // The window shows nothing (hidden or minimised): nothing is drawn.
  bool Invisible() const;
  void PointerDown(int id, engine::Vector2 drawable);
  void PointerMove(int id, engine::Vector2 drawable);
  void PointerUp(int id, engine::Vector2 drawable);
  int FingerPointer(SDL_FingerID finger, bool create);
  // Draws the frame when it changed; copy: also put the last frame in the back buffer when it
  // did not (to read it back).
  void Render(bool copy);
  void Draw();
  // 0 without a focused input field, else which half of its blink the caret is in.
  uint64_t CaretPhase() const;
  void DrawMovie();
  void ReleaseMovie();
  void FollowTextInput();
  bool ScreenshotDue() const;
  void MaybeScreenshot();

  DesktopOptions options_;
  std::string error_;
  std::filesystem::path assets_;
  bool sdl_ = false;
  bool ttf_ = false;
  bool mixer_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* movieTexture_ = nullptr;
  // The last frame drawn, shown again while nothing in it changes (an idle app costs one copy).
  SDL_Texture* frame_ = nullptr;
  // What the host itself draws: the phone's place and the caret's blink; the panel's lines.
  uint64_t phoneSignature_ = 0;
  // Frames skipped while the window was hidden: the next visible one is drawn whole.
  bool redrawDue_ = false;
  int wakeUps_ = 0;
  // The next Step reads the display (false after a sleep the display did not end).
  bool pumpDisplay_ = true;
  double lastActivity_ = 0;
  // Where the running RunLoop ends (host time): the loop's sleep wakes for it.
  double loopEnd_ = std::numeric_limits<double>::infinity();
  std::unique_ptr<DisplayWait> wait_;
  // The back buffer holds a new frame to present; the window was exposed or resized; frames in
  // a row with nothing new on screen (the loop sleeps once there are a few).
  bool presentDue_ = true;
  // The frame to present drew the phone (not only the toy panel's lines).
  bool phoneDrawn_ = false;
  bool exposed_ = true;
  int unchangedFrames_ = 0;
  int framesPresented_ = 0;
  uint64_t movieSerial_ = 0;
  Uint64 startCounter_ = 0;
  std::unique_ptr<DesktopConsole> console_;
  std::unique_ptr<TtfFonts> fonts_;
  std::unique_ptr<TtfFontMetrics> metrics_;
  std::unique_ptr<DesktopApp> app_;
  std::unique_ptr<WidgetRenderer> renderer2d_;
  std::unique_ptr<ToyPanel> panel_;
  std::unique_ptr<ShakeVibration> vibration_;
  std::unique_ptr<FfmpegMoviePlayer> movie_;
  std::unique_ptr<XdgUrlOpener> urlOpener_;
  std::unique_ptr<DesktopWebViews> webViews_;
  std::unique_ptr<MixerAudioOutput> audio_;
  PhoneLayout layout_;
  bool running_ = true;
  bool firstFrameShown_ = false;
  bool screenshotDone_ = false;
  int exitStatus_ = 0;
  // Where each pointer went down: on the phone (true) or on the panel (false).
  std::map<int, bool> onPhone_;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseDown_ = false;
  bool textInput_ = false;
};
