#include "hosts/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <malloc.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include "devices/media_ffmpeg/client/FfmpegMoviePlayer.h"
#include "engine/platform/PrivateFiles.h"
#include "devices/system/ChildOutput.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/AppComposition.h"
#include "hosts/desktop/DesktopApp.h"
#include "hosts/desktop/DesktopConsole.h"
#include "hosts/desktop/DisplayWait.h"
#include "hosts/desktop/DesktopScript.h"
#include "hosts/desktop/DesktopWebViews.h"
#include "hosts/headless/HeadlessOptions.h"
#include "hosts/headless/LinkLog.h"
#include "hosts/desktop/MixerAudioOutput.h"
#include "hosts/desktop/ShakeVibration.h"
#include "hosts/desktop/ToyPanel.h"
#include "hosts/desktop/TtfFontMetrics.h"
#include "hosts/desktop/TtfFonts.h"
#include "hosts/desktop/WidgetRenderer.h"
#include "hosts/desktop/XdgUrlOpener.h"

using engine::Vector2;

namespace {

const SDL_Color kLetterbox{16, 16, 20, 255};
const SDL_Color kPhoneBackground{0, 0, 0, 255};

// --assets, else $DODA_ASSETS or the folder found from the program, else the source tree's.
std::filesystem::path AssetsDir(const DesktopOptions& o) {
  if (!o.assetsDir.empty()) return o.assetsDir;
  const char* variable = std::getenv(AppComposition::kAssetsVariable);
  // With an error code passed in, read_symlink returns an empty path on failure instead of
  // throwing.
  std::error_code ec;
  std::filesystem::path found =
      AppComposition::FindAssets(variable ? variable : "", std::filesystem::read_symlink("/proc/self/exe", ec));
  return found.empty() ? std::filesystem::path(DODA_ASSETS_DIR) : found;
}

// Key names as the event system compares them (SDL's names, with "Keypad Enter" in one word).
std::string_view KeyName(SDL_Keycode key) {
  if (key == SDLK_KP_ENTER) return "KeypadEnter";
  return SDL_GetKeyName(key);
}

// Seconds since this process started (from /proc; 0 when it cannot be read).
double ProcessAge() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Field 22 (start time in clock ticks after boot) counts from the one after the command's ')'.
  std::size_t at = text.rfind(')');
  if (at == std::string::npos) return 0;
  // Two characters are skipped, the ')' and the space after it, so the first word read is field 3.
  // The loop ends with field 22 left in `field`.
  std::istringstream fields(text.substr(at + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  double uptime = 0;
  std::ifstream("/proc/uptime") >> uptime;
  long ticks = sysconf(_SC_CLK_TCK);
  if (field.empty() || ticks <= 0 || uptime <= 0) return 0;
  // An uptime of 500 s and a start at tick 49950 with 100 ticks per second give 500 - 499.5 = 0.5
  // s.
  return uptime - std::stod(field) / static_cast<double>(ticks);
}

// True when the machine has a GPU that GL could draw with (a DRM render node).
// What the keyboard focus ring and a text field's caret and selection show, so that a change
// of either redraws the phone (they are drawn by the host, not by a widget).
uint64_t FocusSignature() {
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es) return 0;
  uint64_t sig = reinterpret_cast<uintptr_t>(es->keyboard().focused()) * 0x9E3779B97F4A7C15ull;
  engine::Node* selected = es->selected();
  if (auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr; field && field->isFocused()) {
    sig ^= (static_cast<uint64_t>(field->caret()) << 1 | (field->allSelected() ? 1 : 0)) * 0xC2B2AE3D27D4EB4Full;
  }
  return sig;
}

// True when the machine has a GPU that GL could draw with (a DRM render node).
bool HasGpuRenderNode() {
  std::error_code ec;
  // If the folder cannot be opened, the error code form yields an empty range, so the answer is
  // false and nothing is thrown.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

bool DesktopHost::HasDisplay() { return DesktopOptions::HasDisplay(); }

int DesktopHost::Main(std::span<const std::string_view> args) {
  std::string error;
  std::optional<DesktopOptions> options = DesktopOptions::Parse(args, error);
  if (!options) {
    std::cerr << "doda: " << error << "\n";
    return kFailed;
  }
  if (options->help) {
    std::cout << DesktopOptions::Usage();
    return 0;
  }
  // Pictures (sprite textures of the software renderer, movie frames, a recording's buffers)
  // are large and come and go: a fixed threshold keeps them in maps of their own, handed back
  // whole when freed. glibc's moving threshold would rise to their size after the first one
  // is freed and put the next ones in the heap, whose free pages stay resident.
  mallopt(M_MMAP_THRESHOLD, kOwnMapBytes);
  DesktopHost host(*options);
  if (!host.error().empty()) {
    std::cerr << "doda: " << host.error() << "\n";
    return kFailed;
  }
  return host.Run();
}

DesktopHost::DesktopHost(const DesktopOptions& options) : options_(options) {
  startCounter_ = SDL_GetPerformanceCounter();
  OpenConsole();
  // Each step needs the ones before it; the first that fails says why.
  for (auto step : {&DesktopHost::InitSdl, &DesktopHost::OpenWindow, &DesktopHost::MakeRenderer,
                    &DesktopHost::PlugDevices, &DesktopHost::OpenSound, &DesktopHost::MakeApp}) {
    error_ = (this->*step)();
    if (!error_.empty()) return;
  }
}

void DesktopHost::OpenConsole() {
  console_ = std::make_unique<DesktopConsole>(DataDir() / "logs" / "doda.log", options_.verbose);
  engine::Debug::SetOutput(console_.get());
  if (!console_->logFile().empty()) {
    console_->Notice(fmt::format("Desktop: the log is written to {}{}; Ctrl+L saves the toy link's log",
                                 console_->logFile().string(), options_.verbose ? "" : " (--verbose prints it here)"));
  }
  // The helper programs' own messages (GTK's, WebKit's) go to the log file, not the terminal.
  ChildOutput::SetLogFile(console_->logFile());
  assets_ = AssetsDir(options_);
  engine::Resources::SetRoot(assets_);
}

std::string DesktopHost::InitSdl() {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Fingers come as finger events only; mouse events are the mouse's.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A press that gives the window the focus is a press: X11's SDL would drop one that comes
  // within moments of the focus (a tap on the window while another one has the focus).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fmt::format("cannot open the display ({}); run 'doda --headless' instead", SDL_GetError());
  }
  sdl_ = true;
  if (TTF_Init() != 0) return fmt::format("SDL2_ttf: {}", TTF_GetError());
  ttf_ = true;
  IMG_Init(IMG_INIT_PNG);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(48000, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    mixer_ = true;
  } else {
    engine::Debug::LogWarning(fmt::format("Desktop: no sound ({})", SDL_GetError()));
  }
  return {};
}

std::string DesktopHost::OpenWindow() {
  bool panel = options_.toy != DesktopOptions::ToyKind::None;
  Vector2 logical = PhoneLayout::LogicalSize(panel);
  // A window that fits the screen: smaller than the logical size on a short display.
  float fit = 1;
  SDL_Rect usable{};
  // The offscreen driver's made-up display must not shrink screenshots.
  bool offscreen = SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  if (!offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    fit = std::min({1.0f, (usable.h - 40) / logical.y, (usable.w - 40) / logical.x});
    fit = std::max(fit, 0.3f);
  }
  window_ = SDL_CreateWindow("Doda", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             static_cast<int>(logical.x * fit), static_cast<int>(logical.y * fit),
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return fmt::format("cannot open a window ({}); run 'doda --headless' instead", SDL_GetError());
  wait_ = std::make_unique<DisplayWait>(window_);
  SDL_SetWindowMinimumSize(window_, static_cast<int>(logical.x / 4), static_cast<int>(logical.y / 4));
  return {};
}

std::string DesktopHost::MakeRenderer() {
  bool offscreen = SDL_strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0;
  // Offscreen there is no GPU: SDL's own software renderer, not a GL emulation behind EGL
  // (which also keeps screenshots the same from one machine to the next). Without a GPU's
  // render node (Xvfb, a VM) GL would be Mesa's software rasteriser, whose LLVM alone keeps
  // some 60 MB resident: SDL's software renderer does the same job. DODA_RENDERER=software or
  // gl decides instead.
  const char* forced = std::getenv("DODA_RENDERER");
  bool forcedGl = forced && SDL_strcmp(forced, "gl") == 0;
  bool software =
      offscreen || (forced && SDL_strcmp(forced, "software") == 0) || (!forcedGl && !HasGpuRenderNode());
  if (software && !offscreen && !forced) {
    engine::Debug::Log("Desktop: no GPU render node, drawing with SDL's software renderer");
  }
  // The software renderer draws into the window's own surface, not into a GL texture.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return fmt::format("cannot draw in the window ({})", SDL_GetError());
  SDL_StopTextInput();

  fonts_ = std::make_unique<TtfFonts>();
  metrics_ = std::make_unique<TtfFontMetrics>(*fonts_);
  engine::Text::SetFontMetrics(metrics_.get());
  return {};
}

std::string DesktopHost::PlugDevices() {
  vibration_ = std::make_unique<ShakeVibration>([this] { return now(); });
  movie_ = std::make_unique<FfmpegMoviePlayer>([this] { return now(); });
  urlOpener_ = std::make_unique<XdgUrlOpener>();
  engine::Devices::SetVibration(vibration_.get());
  engine::Devices::SetMovie(movie_.get());
  engine::Devices::SetUrlOpener(urlOpener_.get());
  webViews_ = std::make_unique<DesktopWebViews>(window_, DataDir() / "webview");
  return {};
}

std::string DesktopHost::OpenSound() {
  // No audio device is no error: the app runs silent (a warning said so).
  if (!mixer_) return {};
  audio_ = std::make_unique<MixerAudioOutput>([this] { return now(); });
  engine::Devices::SetAudio(audio_.get());
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  auto movieChannel = audio_->OpenChannel("Movie");
  if (format == AUDIO_S16SYS) {
    movie_->SetSoundOutput({rate, channels,
                            [this, movieChannel](std::vector<int16_t> pcm) {
                              audio_->PlaySamples(movieChannel, std::move(pcm));
                            },
                            [this, movieChannel] { audio_->Stop(movieChannel); }});
  }
  return {};
}

std::string DesktopHost::MakeApp() {
  UpdateLayout();
  std::string error;
  app_ = std::make_unique<DesktopApp>(options_, assets_, [this](std::string_view line) { console_->Line(line); }, error);
  if (!error.empty()) return error;
  renderer2d_ = std::make_unique<WidgetRenderer>(renderer_, *fonts_, *metrics_);
  if (app_->radio()) {
    panel_ = std::make_unique<ToyPanel>(renderer_, renderer2d_->texts(), *app_->radio(), [this] {
      std::string id = app_->authenticationId();
      return id.empty() ? std::string("accepts this") : "accepts " + id;
    }, ToyPanel::Phone{&app_->permissions(), &app_->location()});
  }
  // Work posted from another thread (a recording's end, a picture chosen) wakes the loop.
  app_->engine().mainThread().SetWake([wait = wait_.get()] { wait->Wake(); });
  app_->engine().hooks().render = [this] {
    Render(ScreenshotDue());
    MaybeScreenshot();
  };
  return {};
}

DesktopHost::~DesktopHost() {
  // The app goes before the devices it reaches.
  if (app_) app_->engine().mainThread().SetWake(nullptr);
  panel_.reset();
  app_.reset();
  webViews_.reset();
  engine::Devices::SetVibration(nullptr);
  engine::Devices::SetMovie(nullptr);
  engine::Devices::SetUrlOpener(nullptr);
  engine::Devices::SetAudio(nullptr);
  audio_.reset();
  engine::Text::SetFontMetrics(nullptr);
  renderer2d_.reset();
  if (movieTexture_) SDL_DestroyTexture(movieTexture_);
  if (frame_) SDL_DestroyTexture(frame_);
  metrics_.reset();
  fonts_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (mixer_) Mix_CloseAudio();
  if (ttf_) TTF_Quit();
  IMG_Quit();
  if (sdl_) SDL_Quit();
  ChildOutput::SetLogFile({});
  engine::Debug::SetOutput(nullptr);
}

engine::Engine& DesktopHost::engine() { return app_->engine(); }

engine::EventSystem& DesktopHost::eventSystem() { return app_->eventSystem(); }

// With a fixed step the time is the engine's own, so what depends on it follows the frames run and
// not the speed of the machine. It stays 0 until the app exists. Otherwise it is real seconds
// since the constructor began.
double DesktopHost::now() const {
  if (options_.fixedStep > 0) return app_ ? app_->engine().realtimeSinceStartup() : 0.0;
  return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Output size in pixels and window size in points can differ on a high-density display, so the
// layout is given both to convert between them.
void DesktopHost::UpdateLayout() {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  layout_ = PhoneLayout(Vector2(static_cast<float>(dw), static_cast<float>(dh)),
                        Vector2(static_cast<float>(ww), static_cast<float>(wh)),
                        options_.toy != DesktopOptions::ToyKind::None);
  engine::RectTransform::SetScreenSize(layout_.phone().size());
  // The shake is applied after the screen size is set, and rounded so that the phone moves by
  // whole pixels.
  if (vibration_) layout_.ShiftPhone(std::round(vibration_->offset() * layout_.scale()));
}

Vector2 DesktopHost::DrawableToWindow(Vector2 d) const {
  // Converting the point (1, 1) yields the pixels per window point on each axis. At a factor of 2,
  // the pixel (300, 100) becomes the point (150, 50).
  Vector2 w = layout_.WindowToDrawable({1, 1});
  return {d.x / w.x, d.y / w.y};
}

Vector2 DesktopHost::WindowPointOf(const engine::Node& node) const {
  return DrawableToWindow(layout_.ScreenToDrawable(engine::RectTransform::GetScreenCenter(node)));
}

int DesktopHost::Run() {
  if (!error_.empty()) return kFailed;
  if (!options_.script.empty()) return RunScript();
  RunLoop(std::numeric_limits<double>::infinity(), nullptr);
  return exitStatus_;
}

int DesktopHost::RunScript() {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (options_.script != "-") {
    file.open(options_.script);
    if (!file) {
      std::cerr << "doda: cannot open the script " << options_.script << "\n";
      return kFailed;
    }
    in = &file;
  }
  DesktopScript script(*this, std::cout, options_.keepGoing);
  console_->SetScriptTap([&script](std::string_view line) { script.Line(line); });
  int status = script.Run(*in);
  console_->SetScriptTap(nullptr);
  return status != 0 ? status : exitStatus_;
}

bool DesktopHost::RunLoop(double until, const std::function<bool()>& done) {
  const double frame = 1.0 / options_.fps;
  const bool fixed = options_.fixedStep > 0;
  double next = now();
  loopEnd_ = until;
  bool on = true;
  while ((on = Step())) {
    if ((done && done()) || now() >= until) break;
    if (fixed) continue;
    next += frame;
    double wait = next - now();
    if (unchangedFrames_ >= kFramesBeforeSleep && !movie_->isPlaying()) {
      // Nothing moves: sleep until an event or the next thing that is due.
      double idle = SecondsToNextWork();
      if (idle > wait) {
        WaitForWork(idle);
        next = now();
        continue;
      }
    }
    if (wait > 0) {
      SDL_Delay(static_cast<Uint32>(wait * 1000));
    } else if (wait < -frame) {
      next = now();  // behind by more than a frame: do not try to catch up
    }
  }
  loopEnd_ = std::numeric_limits<double>::infinity();
  return on;
}

void DesktopHost::ScriptPointer(Vector2 screen, bool down, bool up) {
  lastActivity_ = now();
  Vector2 d = layout_.ScreenToDrawable(screen);
  if (down) PointerDown(0, d);
  if (up) PointerUp(0, d);
}

double DesktopHost::SecondsToNextWork() {
  double due = app_->SecondsToNextWork();
  const double t = now();
  if (panel_ && layout_.hasPanel()) due = std::min(due, panel_->nextCheck() - t);
  if (CaretPhase() != 0) {
    const double blink = engine::InputField::kCaretBlink;
    due = std::min(due, (std::floor(t / blink) + 1) * blink - t);
  }
  if (vibration_->shaking()) due = 0;
  if (audio_) due = std::min(due, audio_->SecondsToNextDue());
  if (!options_.screenshot.empty() && !screenshotDone_) due = std::min(due, options_.after - t);
  due = std::min(due, loopEnd_ - t);
  // Just after a change the loop still looks often, for what waits by polling in its Update.
  if (t - lastActivity_ < kSettleSeconds) due = std::min(due, kBusySleep);
  return std::max(0.0, due);
}

void DesktopHost::WaitForWork(double seconds) {
  ++wakeUps_;
  // Milliseconds, rounded up so that the work is due on waking; -1: until an event.
  std::vector<pollfd> fds;
  app_->AppendWaitFds(fds);
  if (webViews_) {
    std::vector<int> pages;
    webViews_->AppendWaitFds(pages);
    for (int fd : pages) fds.push_back({fd, POLLIN, 0});
  }
  pumpDisplay_ = wait_->Wait(seconds >= 1e6 ? -1 : static_cast<int>(std::ceil(seconds * 1000)), fds);
  app_->SleptOnPurpose();
}

bool DesktopHost::Invisible() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

void DesktopHost::PumpEvents() {
  // After a sleep that ran out with nothing from the display, reading it would only find it
  // empty (a dozen failed reads inside SDL): what other threads pushed is in the queue anyway.
  if (pumpDisplay_) SDL_PumpEvents();
  pumpDisplay_ = true;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    lastActivity_ = now();
    HandleEvent(e);
  }
}

bool DesktopHost::Step() {
  if (!error_.empty()) return false;
  PumpEvents();
  if (!running_) return false;
  UpdateLayout();
  if (webViews_) webViews_->Update(layout_, DrawableToWindow({1, 1}));
  bool moviePlayed = movie_->isPlaying();
  movie_->Update();
  if (audio_) audio_->Update();
  app_->engine().RunFrame();
  if (app_->engine().quitRequested()) running_ = false;
  FollowTextInput();
  // An unchanged frame is neither copied nor presented: the window still shows it.
  if (presentDue_) {
    // What the app drew may come from something that moves on by polling; the host's own
    // marks (the toy panel's countdown) and an expose do not.
    if (phoneDrawn_) lastActivity_ = now();
    phoneDrawn_ = false;
    SDL_RenderPresent(renderer_);
    ++framesPresented_;
    presentDue_ = false;
    unchangedFrames_ = 0;
  } else {
    ++unchangedFrames_;
  }
  if (moviePlayed && !movie_->isPlaying()) ReleaseMovie();
  if (!firstFrameShown_) {
    firstFrameShown_ = true;
    engine::Debug::Log(fmt::format("Desktop: first frame on screen {:.0f} ms after the program started", ProcessAge() * 1000));
  }
  return running_;
}

// The movie's picture and the decoder's buffers go back to the system once it is over.
void DesktopHost::ReleaseMovie() {
  if (movieTexture_) SDL_DestroyTexture(movieTexture_);
  // Cleared so that DrawMovie makes a new texture for the next movie and the destructor does not
  // destroy this one again.
  movieTexture_ = nullptr;
  malloc_trim(0);
}

void DesktopHost::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN) {
        exposed_ = true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app_->engine().SetFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app_->engine().SetFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) app_->engine().SetPause(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) app_->engine().SetPause(false);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      PointerDown(0, layout_.WindowToDrawable(ButtonPoint(e.button)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      PointerMove(0, layout_.WindowToDrawable(Vector2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      PointerUp(0, layout_.WindowToDrawable(ButtonPoint(e.button)));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || movie_->isPlaying()) break;
      // SDL counts away from the user; the event system counts towards (later rows).
      float notches = -e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      Vector2 d = layout_.WindowToDrawable(Vector2(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)));
      if (notches != 0 && layout_.phone().Contains(d)) eventSystem().Scroll(layout_.DrawableToScreen(d), notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      Vector2 d = layout_.WindowToDrawable(Vector2(e.tfinger.x * ww, e.tfinger.y * wh));
      int id = FingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) PointerDown(id, d);
      if (e.type == SDL_FINGERMOTION) PointerMove(id, d);
      if (e.type == SDL_FINGERUP) {
        PointerUp(id, d);
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_l && (e.key.keysym.mod & KMOD_CTRL)) {
        if (!e.key.repeat) SaveLinkLog();
        break;
      }
      if (movie_->isPlaying()) {
        if (!e.key.repeat) movie_->OnInput();
        break;
      }
      // A held key repeats where repeating means something (typing, moving the focus or the
      // carousel); a held Escape or Return acts once.
      if (e.key.repeat && !textInput_ && !((e.key.keysym.mod & KMOD_ALT) == 0 &&
                                           (e.key.keysym.sym == SDLK_TAB || e.key.keysym.sym == SDLK_LEFT ||
                                            e.key.keysym.sym == SDLK_RIGHT))) {
        break;
      }
      eventSystem().KeyDown(KeyName(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      if (!movie_->isPlaying()) eventSystem().KeyUp(KeyName(e.key.keysym.sym));
      break;
    case SDL_TEXTINPUT:
      if (!movie_->isPlaying()) eventSystem().TextInput(e.text.text);
      break;
    default:
      break;
  }
}

// SDL gives a button the pointer's last position it saw move. Over a page the pointer is in the
// page helper's own window, whose motion SDL never sees, so a press right after leaving the page
// (a tap, a jump onto the header's buttons) would land where the pointer left the app: with the
// pages' windows about, the press takes where the pointer really is.
Vector2 DesktopHost::ButtonPoint(const SDL_MouseButtonEvent& b) const {
  Vector2 seen(static_cast<float>(b.x), static_cast<float>(b.y));
  if (!webViews_ || !webViews_->enabled()) return seen;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window_, &wx, &wy);
  return Vector2(static_cast<float>(gx - wx), static_cast<float>(gy - wy));
}

std::filesystem::path DesktopHost::DataDir() const {
  return options_.dataDir.empty() ? HeadlessOptions::DefaultDataDir() : options_.dataDir;
}

std::optional<std::filesystem::path> DesktopHost::SaveLinkLog() {
  std::filesystem::path file = LinkLog::DefaultFile(DataDir());
  std::error_code ec;
  engine::PrivateFiles::MakeFolders(file.parent_path(), ec);
  LinkLog::Result r = LinkLog::Save(file);
  if (!r.ok) {
    engine::Debug::LogWarning(fmt::format("Desktop: the toy link's log was not saved: {}", r.error));
    return std::nullopt;
  }
  console_->Notice(fmt::format("Desktop: the toy link's log ({} lines) saved to {}", r.lines, file.string()));
  return file;
}

// The first finger (with the mouse up) is the primary pointer 0; more fingers take 1, 2, ...
int DesktopHost::FingerPointer(SDL_FingerID finger, bool create) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The search starts at 1 while the mouse holds pointer 0, then takes the lowest number no finger
  // uses: with 0 and 2 taken, the next finger gets 1.
  int id = mouseDown_ ? 1 : 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  fingers_[finger] = id;
  return id;
}

// Decides who owns the press until it is released, and notes it in onPhone_: true for the app's
// screen, false for the toy panel. A press that goes to a movie or lands elsewhere makes no entry.
void DesktopHost::PointerDown(int id, Vector2 d) {
  if (movie_->isPlaying()) {
    movie_->OnInput();
    return;
  }
  // The panel is asked first, so a press it accepts does not reach the app.
  if (panel_ && panel_->PointerDown(d, layout_)) {
    onPhone_[id] = false;
    return;
  }
  if (!layout_.phone().Contains(d)) return;
  onPhone_[id] = true;
  eventSystem().PointerDown(id, layout_.DrawableToScreen(d));
}

// Moves follow the owner of the press, not the current position, so a drag begun on the phone goes
// on outside its edges. The panel is sent no moves.
void DesktopHost::PointerMove(int id, Vector2 d) {
  auto it = onPhone_.find(id);
  if (it != onPhone_.end() && it->second) eventSystem().PointerMove(id, layout_.DrawableToScreen(d));
}

void DesktopHost::PointerUp(int id, Vector2 d) {
  auto it = onPhone_.find(id);
  // Without an entry the press was not passed to anyone, so its release is not either.
  if (it == onPhone_.end()) return;
  if (it->second) {
    eventSystem().PointerUp(id, layout_.DrawableToScreen(d));
  } else if (panel_) {
    panel_->PointerUp(d, layout_);
  }
  onPhone_.erase(it);
}

// Switches SDL's text input on while a focused input field is selected, and off otherwise.
void DesktopHost::FollowTextInput() {
  engine::InputField* field = nullptr;
  if (engine::Node* sel = eventSystem().selected()) field = sel->GetComponent<engine::InputField>();
  bool want = field && field->isFocused();
  // SDL is called only when the wanted state changes, not on every frame.
  if (want == textInput_) return;
  textInput_ = want;
  if (want) {
    Vector2 c = DrawableToWindow(layout_.ScreenToDrawable(engine::RectTransform::GetScreenCenter(field->node())));
    // Tells the input method where the text is, as a 40 by 20 box around the field's centre: a
    // centre at (100, 50) gives a corner at (80, 40).
    SDL_Rect r{static_cast<int>(c.x) - 20, static_cast<int>(c.y) - 10, 40, 20};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void DesktopHost::Render(bool copy) {
  int w = 0, h = 0, fw = 0, fh = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (frame_) SDL_QueryTexture(frame_, nullptr, nullptr, &fw, &fh);
  bool fresh = false;
  if (!frame_ || fw != w || fh != h) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (frame_) SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    fresh = true;
  }
  // The widgets mark what they change; the panel, the phone's shake and the caret's blink are
  // the host's own.
  bool widgetsChanged = app_->engine().TakeScreenChanges();
  uint64_t phoneSignature = static_cast<uint64_t>(layout_.phone().x) * 1000003ull ^ CaretPhase() ^ FocusSignature();
  bool panelChanged = panel_ && layout_.hasPanel() && panel_->TakeChanges(now());
  if (Invisible() && !copy) {
    // Nobody sees the window: nothing is drawn until it shows again, then all of it.
    redrawDue_ = true;
  } else if (!frame_) {
    Draw();  // no render targets: draw every frame
    presentDue_ = true;
    phoneDrawn_ = true;
  } else {
    bool phoneChanged =
        fresh || redrawDue_ || widgetsChanged || movie_->isPlaying() || phoneSignature != phoneSignature_;
    bool changed = phoneChanged || panelChanged;
    redrawDue_ = false;
    if (changed) {
      SDL_SetRenderTarget(renderer_, frame_);
      if (phoneChanged) {
        phoneDrawn_ = true;
        Draw();
      } else {
        panel_->Draw(layout_);  // only the panel's lines changed (its countdown, say): it covers its own area
      }
      SDL_SetRenderTarget(renderer_, nullptr);
      phoneSignature_ = phoneSignature;
    }
    if (changed || exposed_ || copy) {
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      presentDue_ = presentDue_ || changed || exposed_;
      exposed_ = false;
    }
  }
  renderer2d_->EndFrame();
}

uint64_t DesktopHost::CaretPhase() const {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Node* selected = es ? es->selected() : nullptr;
  auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  if (!field || !field->isFocused()) return 0;
  return 1 + static_cast<uint64_t>(now() / engine::InputField::kCaretBlink) % 2;
}

// Paints from back to front: the surround, the phone's background, the app, the movie over the app
// and the toy panel last.
void DesktopHost::Draw() {
  // Opaque fills need no blending (which costs dearly in the software renderer).
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
  SDL_RenderClear(renderer_);
  const engine::Rect& p = layout_.phone();
  SDL_Rect phone{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.width), static_cast<int>(p.height)};
  SDL_SetRenderDrawColor(renderer_, kPhoneBackground.r, kPhoneBackground.g, kPhoneBackground.b, kPhoneBackground.a);
  SDL_RenderFillRect(renderer_, &phone);
  renderer2d_->Draw(app_->engine(), layout_, now());
  DrawMovie();
  if (panel_) panel_->Draw(layout_);
}

void DesktopHost::DrawMovie() {
  // Until the decoder knows the picture's width there is nothing to size a texture by, and the app
  // stays visible.
  if (!movie_->isPlaying() || movie_->width() <= 0) return;
  const engine::Rect& p = layout_.phone();
  SDL_Rect phone{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.width), static_cast<int>(p.height)};
  engine::Color bg = movie_->background();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(bg.r * 255), static_cast<Uint8>(bg.g * 255),
                         static_cast<Uint8>(bg.b * 255), 255);
  SDL_RenderFillRect(renderer_, &phone);
  int w = 0, h = 0;
  if (movieTexture_) SDL_QueryTexture(movieTexture_, nullptr, nullptr, &w, &h);
  if (!movieTexture_ || w != movie_->width() || h != movie_->height()) {
    if (movieTexture_) SDL_DestroyTexture(movieTexture_);
    movieTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, movie_->width(),
                                      movie_->height());
    // The new texture holds no picture yet; resetting the serial makes the test below upload one
    // whose serial is not 0.
    movieSerial_ = 0;
  }
  if (!movieTexture_) return;
  if (movieSerial_ != movie_->pictureSerial()) {
    // The row length is the width times 4, one byte each for red, green, blue and alpha.
    SDL_UpdateTexture(movieTexture_, nullptr, movie_->picture().data(), movie_->width() * 4);
    movieSerial_ = movie_->pictureSerial();
  }
  // Fitted inside the phone, centred.
  float s = std::min(p.width / movie_->width(), p.height / movie_->height());
  float mw = movie_->width() * s, mh = movie_->height() * s;
  SDL_FRect dst{p.x + (p.width - mw) / 2, p.y + (p.height - mh) / 2, mw, mh};
  SDL_RenderCopyF(renderer_, movieTexture_, nullptr, &dst);
}

// Renders the current state and returns its pixels as a new surface that the caller must free, or
// nullptr on failure. No engine frame is run.
SDL_Surface* DesktopHost::Capture() {
  if (!error_.empty()) return nullptr;
  UpdateLayout();
  // The copy is forced so that the back buffer holds the picture even when nothing changed.
  Render(true);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    engine::Debug::LogError(fmt::format("Desktop: cannot read the window ({})", SDL_GetError()));
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

// A null surface counts as a failed save, and the surface remains the caller's to free.
bool DesktopHost::SavePng(SDL_Surface* surface, const std::string& file) {
  if (!surface || IMG_SavePNG(surface, file.c_str()) != 0) {
    engine::Debug::LogError(fmt::format("Desktop: cannot save the screenshot {} ({})", file, IMG_GetError()));
    return false;
  }
  return true;
}

bool DesktopHost::ScreenshotDue() const {
  // Compared with now(), so under a fixed step the delay is counted in the engine's time.
  return !options_.screenshot.empty() && !screenshotDone_ && now() >= options_.after;
}

void DesktopHost::MaybeScreenshot() {
  if (!ScreenshotDue()) return;
  // Marked done before the attempt, so a failure is not tried again; clearing running_ makes this
  // the last frame of Run.
  screenshotDone_ = true;
  running_ = false;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  // Each step runs only if the one before succeeded, and a failure in any of them leads to the
  // failing exit status below.
  bool ok = s && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
            SavePng(s, options_.screenshot);
  if (s) SDL_FreeSurface(s);
  if (ok) {
    console_->Notice(fmt::format("Desktop: screenshot saved to {} ({}x{})", options_.screenshot, w, h));
  } else {
    // Run returns this value, so a script that asked for a screenshot can tell that it got none.
    exitStatus_ = kFailed;
  }
}
