/*
 * Builds the app for a browser page, wires the browser's devices into the engine and runs it frame
 * by frame. Pointer, key and text input is queued as it arrives and applied at the start of the
 * next Frame(), which then runs the engine; the render hook draws only when something on screen
 * has changed. SecondsToNextWork() tells how long the page may wait before the next frame.
 * Resize() keeps the layout that input, drawing, web views and Locate() all convert through. An
 * unknown toy name leaves the host with an error text and no composition, and Frame() then does
 * nothing.
 */
#include "hosts/web/WebHost.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <array>
#include <chrono>
#include <functional>
#include <limits>

#include <emscripten.h>
#include <fmt/format.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RealClock.h"
#include "engine/core/TaskScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/AppComposition.h"
#include "game/comms/BLEManager.h"
#include "hosts/web/CanvasFontMetrics.h"
#include "hosts/web/CanvasRenderer.h"
#include "hosts/web/WebAudioOutput.h"
#include "hosts/web/WebBluetoothCentral.h"
#include "hosts/web/WebConsole.h"
#include "hosts/web/WebMoviePlayer.h"
#include "hosts/web/WebPreferenceStore.h"
#include "hosts/web/WebKeepAwake.h"
#include "hosts/web/WebMedia.h"
#include "hosts/web/WebUrlOpener.h"
#include "hosts/web/WebWebView.h"
#include "hosts/web/WebWebViews.h"
#include "hosts/desktop/WidgetWalk.h"
#include "devices/ble_sim/ToyMemory.h"
#include "korvane/analytics/AppCenterAnalytics.h"
#include "toy/VirtualToy.h"

using engine::Vector2;

// A text the page gives (malloc'ed; the caller frees it).
EM_JS(char*, doda_web_browser_value, (int which), {
  var text = DodaWeb.browserValue(which);
  var size = lengthBytesUTF8(text) + 1;
  var at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});
EM_JS(void, doda_web_text_focus, (int on, float x, float y, float w, float h), { DodaWeb.textFocus(on, x, y, w, h); });
EM_JS(void, doda_web_frame_drawn, (int first), { DodaWeb.frameDrawn(first); });
// What the virtual toy remembered in this browser (localStorage), into the file ToyMemory reads.
EM_JS(void, doda_web_toy_memory_load, (const char* path), {
  var text = null;
  try { text = localStorage.getItem("doda.toy-state"); } catch (e) {}
  if (text) FS.writeFile(UTF8ToString(path), text);
});
EM_JS(void, doda_web_toy_memory_save, (const char* text), {
  try { localStorage.setItem("doda.toy-state", UTF8ToString(text)); } catch (e) {
    DodaWeb.log(1, "Toy memory: cannot keep it in this browser (" + e.message + ")");
  }
});

namespace {

WebHost* gHost = nullptr;

// The tallest phone screen filled, height over width.
constexpr float kTallestPhone = 22.0f / 9.0f;

enum BrowserValue { kLocale = 0, kUserAgent = 1, kDeviceId = 2 };

// Owns the text the page allocated: copies it, then frees it. A null pointer reads as an empty
// string, and free accepts it.
std::string BrowserText(BrowserValue which) {
  char* text = doda_web_browser_value(which);
  std::string s = text ? text : "";
  std::free(text);
  return s;
}

engine::FixedDeviceInfo::Values BrowserDevice() {
  engine::FixedDeviceInfo::Values v;
  v.uniqueIdentifier = BrowserText(kDeviceId);
  v.model = "Web browser";
  v.operatingSystem = BrowserText(kUserAgent);
  v.locale = BrowserText(kLocale);
  // The fallback has to come before the language is worked out, because the language is derived
  // from the locale.
  if (v.locale.empty()) v.locale = "en-US";
  v.language = engine::SystemLanguageFromLocale(v.locale);
  return v;
}

// Browser key names as the event system knows them (SDL's names).
std::string KeyName(const std::string& key) {
  static const std::map<std::string, std::string> names = {
      {"Enter", "Return"},   {"Backspace", "Backspace"}, {"Escape", "Escape"}, {"Tab", "Tab"},
      {"ArrowLeft", "Left"}, {"ArrowRight", "Right"},     {"ArrowUp", "Up"},    {"ArrowDown", "Down"},
      {"Delete", "Delete"},  {"Home", "Home"},            {"End", "End"},       {" ", "Space"}};
  auto it = names.find(key);
  // Keys not in the table, such as letters, keep the browser's name.
  return it != names.end() ? it->second : key;
}

}  // namespace

WebHost* WebHost::instance() { return gHost; }

WebHost::WebHost(const std::string& toy, std::optional<uint32_t> seed)
    : console_(std::make_unique<WebConsole>()), deviceInfo_(BrowserDevice()) {
  gHost = this;
  // Set before the rest is built, so that log lines written during the set-up reach the page's
  // console.
  engine::Debug::SetOutput(console_.get());
  engine::Resources::SetRoot("/assets");
  prefs_ = std::make_unique<WebPreferenceStore>("doda.preferences");
  // A page is seeded from the clock unless it asks for a seed (runs repeatable as on the other hosts).
  const uint32_t seedValue = seed ? *seed : static_cast<uint32_t>(emscripten_get_now());
  engine::Random::InitState(seedValue);
  engine::PlayerPrefs::SetBackend(prefs_.get());
  engine::SystemInfo::SetBackend(&deviceInfo_);
  engine::Devices::SetWallClock(&wallClock_);
  // A page has no per-app permissions: the browser asks for its own when a feature needs one.
  permissions_.GrantAll();
  engine::Devices::SetPermissions(&permissions_);
  AppCenterAnalytics::SetBackend(&analytics_);
  auto clock = std::make_unique<engine::RealClock>();
  // The engine takes ownership of the clock. This plain pointer is kept for SleptOnPurpose() and
  // is valid only as long as the engine lives.
  realClock_ = clock.get();
  engine_ = std::make_unique<engine::Engine>(std::move(clock));
  metrics_ = std::make_unique<CanvasFontMetrics>();
  engine::Text::SetFontMetrics(metrics_.get());
  renderer_ = std::make_unique<CanvasRenderer>(*metrics_);
  urlOpener_ = std::make_unique<WebUrlOpener>();
  engine::Devices::SetUrlOpener(urlOpener_.get());
  webViews_ = std::make_unique<WebWebViews>([this](const std::array<int, 4>& m) {
    // Screen pixels (the phone's drawable pixels, y down here) to the page's CSS pixels.
    const engine::Rect& phone = layout_.phone();
    // The margins m are left, top, right and bottom in drawable pixels. With 1200 pixels over 400
    // CSS pixels, sx is 1/3, so a phone at x 0 and 1200 wide with side margins of 30 gives x 10
    // and width 380. The layout is read at each call, so a resize is followed, and margins larger
    // than the phone give size 0.
    const float sx = css_.x / pixels_.x, sy = css_.y / pixels_.y;
    return engine::Rect((phone.x + m[0]) * sx, (phone.y + m[1]) * sy, std::max(0.0f, phone.width - m[0] - m[2]) * sx,
                        std::max(0.0f, phone.height - m[1] - m[3]) * sy);
  });
  engine::Devices::SetWebViews(webViews_.get());
  keepAwake_ = std::make_unique<WebKeepAwake>();
  engine::Devices::SetKeepAwake(keepAwake_.get());
  audio_ = std::make_unique<WebAudioOutput>();
  engine::Devices::SetAudio(audio_.get());
  movie_ = std::make_unique<WebMoviePlayer>();
  engine::Devices::SetMovie(movie_.get());
  media_ = std::make_unique<WebMedia>();
  if (toy == "sim") {
    VirtualToy::Settings settings;
    // A seed the page asked for is used as it is. One from the clock gets its lowest bit set, so
    // it is never 0: 1000 becomes 1001.
    settings.seed = seed ? *seed : seedValue | 1u;
    radio_ = SimulatedBLECentral::InProcess(settings);
    radio_->SetLogSink([this](std::string_view line) { console_->Line(line); });
    radio_->SetToyLogSink([this](std::string_view line) { console_->Line(fmt::format("Toy: {}", line)); });
    radio_->InstallPump(*engine_);
    // The toy remembers the phones it accepts (and its alarm) between visits, as the desktop's
    // does between runs: in localStorage, through ToyMemory's file format.
    if (VirtualToy* virtualToy = radio_->virtualToy()) {
      static constexpr const char* kMemoryFile = "/toy-state";
      // The stored text has to be in the file before ToyMemory is made and attached, or the toy
      // would start without what it remembered.
      doda_web_toy_memory_load(kMemoryFile);
      toyMemory_ = std::make_unique<ToyMemory>(kMemoryFile, [](std::string_view line) {
        engine::Debug::LogWarning(fmt::format("Toy memory: {}", line));
      });
      toyMemory_->Attach(*virtualToy);
      // Writes the toy's whole state, stamped with the present time, to localStorage at each
      // change, where the load above finds it on the next visit. The captured toy pointer belongs
      // to radio_.
      auto save = [virtualToy] {
        const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        doda_web_toy_memory_save(ToyMemory::Text(*virtualToy, now).c_str());
      };
      virtualToy->SetAcceptedChanged(save);
      virtualToy->SetAlarmChanged(save);
    }
    engine::Devices::SetBLE(radio_.get());
  } else if (toy == "ble") {
    bluetooth_ = std::make_unique<WebBluetoothCentral>();
    engine::Devices::SetBLE(bluetooth_.get());
  } else if (toy != "none") {
    // Returns before the composition and the render hook exist. Frame() and SecondsToNextWork()
    // test error_ for this reason.
    error_ = fmt::format("unknown toy '{}' (sim, ble or none)", toy);
    return;
  }
  // Sets the layout and the screen size before the composition is built, so its screens start with
  // real sizes.
  Resize(pixels_.x, pixels_.y, css_.x, css_.y);
  composition_ = std::make_unique<AppComposition>(*engine_, "/assets");
  engine_->hooks().render = [this] {
    // The widgets mark what they change; pictures arriving, the caret and the canvas's size
    // are the host's own.
    const bool widgetsChanged = engine_->TakeScreenChanges();
    uint64_t signature = renderer_->OutsideChanges(engine_->unscaledTime());
    const engine::Rect& phone = layout_.phone();
    for (float v : {pixels_.x, pixels_.y, phone.x, phone.y, phone.width, phone.height}) {
      // Folds each size into the signature in sixteenths of a pixel: 100 counts as 1600 and 100.5
      // as 1608. The multiplication makes the order count, so swapping width and height changes
      // the result.
      signature = signature * 1000003ull + static_cast<uint64_t>(std::lround(v * 16));
    }
    if (drawn_ && !widgetsChanged && signature == signature_) return;
    renderer_->Draw(*engine_, layout_, engine_->unscaledTime());
    signature_ = signature;
    // Tells the page 1 for the first picture and 0 afterwards, so it has to come before drawn_ is
    // set.
    doda_web_frame_drawn(drawn_ ? 0 : 1);
    drawn_ = true;
    drawnThisFrame_ = true;
  };
}

WebHost::~WebHost() {
  // The composition was built on the engine, so it goes first, and both go while the devices they
  // use still exist. The global pointers are then cleared before the objects behind them are
  // destroyed, some of them here and the others as members after this body.
  composition_.reset();
  engine_.reset();
  AppComposition::Reset();
  engine::Devices::SetBLE(nullptr);
  radio_.reset();
  bluetooth_.reset();
  media_.reset();
  engine::Devices::SetMovie(nullptr);
  engine::Devices::SetAudio(nullptr);
  engine::Devices::SetUrlOpener(nullptr);
  engine::Devices::SetWebViews(nullptr);
  engine::Devices::SetKeepAwake(nullptr);
  engine::Devices::SetWallClock(nullptr);
  engine::Devices::SetPermissions(nullptr);
  engine::Text::SetFontMetrics(nullptr);
  engine::SystemInfo::SetBackend(nullptr);
  engine::PlayerPrefs::SetBackend(nullptr);
  AppCenterAnalytics::SetBackend(nullptr);
  engine::Debug::SetOutput(nullptr);
  gHost = nullptr;
}

engine::EventSystem& WebHost::eventSystem() { return composition_->eventSystem(); }

void WebHost::Resize(float pixelsWide, float pixelsHigh, float cssWide, float cssHigh) {
  // Sizes below 1 are raised to 1, because the scales between pixels and CSS pixels divide by
  // them. A page that reports 0 while hidden therefore still gives finite numbers.
  pixels_ = {std::max(1.0f, pixelsWide), std::max(1.0f, pixelsHigh)};
  css_ = {std::max(1.0f, cssWide), std::max(1.0f, cssHigh)};
  // A phone's screen taller than 16:9 is filled (up to 22:9) as a phone app fills it; a wider
  // one keeps the phone's shape.
  const float height = std::clamp(PhoneLayout::kPhoneWidth * pixels_.y / pixels_.x, PhoneLayout::kPhoneHeight,
                                  PhoneLayout::kPhoneWidth * kTallestPhone);
  // The height follows the window's shape within its limits. A 1000 x 2000 window has a ratio of 2
  // and is filled; at 1000 x 3000 the ratio 3 is cut to 22/9, about 2.44; at 2000 x 1000 the
  // height stays at kPhoneHeight.
  layout_ = PhoneLayout(pixels_, css_, false, height);
  engine::RectTransform::SetScreenSize(layout_.phone().size());
  if (renderer_) renderer_->DrawWholeNext();
  // Has to come after css_, pixels_ and layout_ are set, since a web view's place is computed from
  // them.
  WebWebView::ReplaceAll();
}

void WebHost::RedrawWhole() {
  // Does nothing before the first picture, which the render hook draws in any case.
  if (renderer_ && drawn_) renderer_->RedrawWhole();
}

void WebHost::Frame() {
  if (!error_.empty()) return;
  // The splash needs no sound or record; the scenes after it read them as they load, so the
  // frames (and the input for them) wait while a switch is due and those assets are still on
  // their way.
  if (drawn_ && !laterIn_ && engine_->sceneSwitchPending()) return;
  std::vector<Input> queue;
  // The queue is swapped out before it is applied, so input that arrives meanwhile waits for the
  // next frame and can't disturb the loop.
  queue.swap(queue_);
  for (const Input& in : queue) Apply(in);
  // Remembers whether the previous frame drew, and clears the flag before RunFrame, where the
  // render hook may set it again. A frame right after a drawn one still counts as active, so
  // resting starts one frame later.
  const bool wasDrawn = drawnThisFrame_;
  drawnThisFrame_ = false;
  engine_->RunFrame();
  // Runs after the engine's frame, so it sees the selection and positions that this frame's input
  // led to.
  FollowTextFocus();
  // Pointers still down (a drag, a held button) keep the frames coming.
  if (!queue.empty() || drawnThisFrame_ || wasDrawn || !pointers_.empty() || movie_->isPlaying()) {
    quietFrames_ = 0;
    lastActivity_ = engine_->unscaledTime();
  } else if (quietFrames_ < kQuietFramesToRest) {
    // The count stops at kQuietFramesToRest and can't grow without end on an idle page.
    ++quietFrames_;
  }
}

// 0 means that a frame is needed now, infinity that nothing is due at all. Work that can't wait is
// tested first; the rest narrows the time down to the earliest moment something is due.
double WebHost::SecondsToNextWork() const {
  if (!error_.empty() || !composition_) return std::numeric_limits<double>::infinity();
  if (!queue_.empty() || !pointers_.empty() || movie_->isPlaying()) return 0;
  if (composition_->tweens().count() > 0) return 0;
  if (!engine_->mainThread().empty() || engine_->sceneSwitchPending()) return 0;
  double due = std::min(engine_->tasks().SecondsToNextDue(), engine_->secondsToRequestedWake());
  if (radio_) due = std::min(due, radio_->SecondsToNextDue(engine_->unscaledTime()));
  if (WidgetWalk::CaretText()) {
    const double blink = engine::InputField::kCaretBlink, t = engine_->unscaledTime();
    // Time left to the next multiple of the blink period. With a period of 0.5 and t at 1.2,
    // floor(2.4) + 1 is 3, so the caret next changes at 1.5, in 0.3 seconds.
    due = std::min(due, (std::floor(t / blink) + 1) * blink - t);
  }
  // A component that watches the clock in its Update without saying when it next needs a frame,
  // and what settles just after input or a change on screen.
  if (engine_->clockPolled() || engine_->unscaledTime() - lastActivity_ < kSettleSeconds) due = std::min(due, kPollSeconds);
  // Work already overdue can give a negative time, which is returned as 0.
  return std::max(0.0, due);
}

void WebHost::SleptOnPurpose() { realClock_->CountNextWhole(); }

void WebHost::FollowTextFocus() {
  engine::Node* selected = eventSystem().selected();
  auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  // A field inside a node that was switched off counts as not focused, even if it is still
  // selected.
  const bool focused = field && field->isFocused() && selected->activeInHierarchy();
  // The page is told only when focus is gained or lost, not on each frame.
  if (focused == textFocused_) return;
  textFocused_ = focused;
  if (!focused) {
    doda_web_text_focus(0, 0, 0, 0, 0);
    return;
  }
  engine::Vector3 corners[4];
  engine::RectTransform::GetWorldCorners(*selected, corners);
  // Corners 0 and 2 lie opposite each other. The minimum and the absolute difference below give
  // the top left corner and a positive size, whichever way the y axis runs.
  Vector2 a = layout_.ScreenToDrawable({corners[0].x, corners[0].y});
  Vector2 b = layout_.ScreenToDrawable({corners[2].x, corners[2].y});
  const float sx = css_.x / pixels_.x, sy = css_.y / pixels_.y;
  doda_web_text_focus(1, std::min(a.x, b.x) * sx, std::min(a.y, b.y) * sy, std::abs(b.x - a.x) * sx,
                      std::abs(b.y - a.y) * sy);
}

void WebHost::Pointer(PointerPhase phase, int id, float x, float y) {
  // The kinds are 0 for a pointer, 1 for key down, 2 for key up and 3 for text. The position is
  // turned into drawable pixels now, with the layout in force when it arrived, and into screen
  // units in Apply().
  queue_.push_back(Input{0, phase, id, layout_.WindowToDrawable({x, y}), {}});
}

void WebHost::Key(bool down, const std::string& name) { queue_.push_back(Input{down ? 1 : 2, {}, 0, {}, KeyName(name)}); }

void WebHost::Text(const std::string& text) { queue_.push_back(Input{3, {}, 0, {}, text}); }

void WebHost::Visible(bool visible) {
  // The page may report visibility when there is no engine to tell.
  if (!engine_) return;
  engine_->SetFocus(visible);
  engine_->SetPause(!visible);
}

// The first pointer down is the primary pointer 0; more at once take 1, 2, ...
int WebHost::PointerId(int browserId, bool create) {
  if (auto it = pointers_.find(browserId); it != pointers_.end()) return it->second;
  // Only a press creates an id. Moves and releases of a pointer that isn't down, such as a
  // hovering mouse, get -1 and are ignored by Apply().
  if (!create) return -1;
  // Takes the smallest free number: with 0 and 1 down, lifting 0 makes the next finger 0 again.
  int id = 0;
  while (std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& p) { return p.second == id; })) ++id;
  pointers_[browserId] = id;
  return id;
}

void WebHost::Apply(const Input& in) {
  if (movie_->isPlaying()) {
    // While a movie plays, input doesn't reach the widgets. Only a key or pointer going down is
    // passed to the movie.
    if (in.kind == 1 || (in.kind == 0 && in.phase == PointerPhase::Down)) movie_->OnInput();
    return;
  }
  switch (in.kind) {
    case 0: {
      int id = PointerId(in.id, in.phase == PointerPhase::Down);
      if (id < 0) return;
      Vector2 screen = layout_.DrawableToScreen(in.at);
      if (in.phase == PointerPhase::Down) eventSystem().PointerDown(id, screen);
      if (in.phase == PointerPhase::Move) eventSystem().PointerMove(id, screen);
      if (in.phase == PointerPhase::Up) eventSystem().PointerUp(id, screen);
      if (in.phase == PointerPhase::Cancel) eventSystem().PointerCancel(id);
      // The id is released after the event system has had the event, so that the event still
      // carries the right id and the next press can use it again.
      if (in.phase == PointerPhase::Up || in.phase == PointerPhase::Cancel) pointers_.erase(in.id);
      break;
    }
    case 1: eventSystem().KeyDown(in.text); break;
    case 2: eventSystem().KeyUp(in.text); break;
    default: eventSystem().TextInput(in.text); break;
  }
}

std::string WebHost::ToyControl(const std::string& line) {
  if (!radio_) return "no virtual toy (?toy=none)";
  engine::Debug::Log(fmt::format("Toy panel: {}", line));
  // The answer's text goes back to the caller whether or not the command worked. A refused one is
  // also logged as a warning.
  ToyControls::Result r = radio_->ToyControl(line);
  if (!r.ok) engine::Debug::LogWarning(fmt::format("Toy panel: {}", r.text));
  return r.text;
}

std::string WebHost::ToyState() const {
  // An empty string means that there is no simulated radio, which differs from a radio whose toy
  // gives no state.
  if (!radio_) return "";
  auto state = radio_->toyState();
  if (!state) return "toy: unreachable";
  return VirtualToy::Describe(*state) + (state->pairingOpen ? " pairing=open" : " pairing=closed");
}

std::string WebHost::AuthenticationId() const {
  if (BLEManager::HasInstance() && BLEManager::created) return BLEManager::instance()->GetAuthenticationID();
  return {};
}

// Finds a place on the page to click, named by "text:" and a label's exact text or by node names
// joined with dots. The answer is "x,y" in the units Pointer() takes, with one decimal, or empty
// when no active node matches.
std::string WebHost::Locate(const std::string& what) const {
  // The first active node below from (from itself included) that matches.
  std::function<const engine::Node*(const engine::Node&, const std::function<bool(const engine::Node&)>&)> find =
      [&](const engine::Node& from, const std::function<bool(const engine::Node&)>& match) -> const engine::Node* {
    // An inactive node hides its whole subtree from the search.
    if (!from.activeInHierarchy()) return nullptr;
    if (match(from)) return &from;
    for (std::size_t i = 0; i < from.childCount(); ++i) {
      if (const engine::Node* n = find(*from.child(i), match)) return n;
    }
    return nullptr;
  };
  const engine::Node* found = nullptr;
  // The active scene is searched first, so its match wins over one in the persistent scene.
  for (engine::Scene* s : {&engine_->activeScene(), &engine_->persistentScene()}) {
    for (std::size_t i = 0; i < s->root().childCount() && !found; ++i) {
      const engine::Node& top = *s->root().child(i);
      if (what.starts_with("text:")) {
        std::string text = what.substr(5);
        found = find(top, [&](const engine::Node& n) {
          auto* t = n.GetComponent<engine::Text>();
          return t && t->isActiveAndEnabled() && t->plainText() == text;
        });
        continue;
      }
      // A path of node names, each below the one before (the first path that goes through).
      std::vector<std::string> names;
      // For "A.B" the first pass takes "A" and moves begin to 2; the second finds no dot, takes
      // "B" up to the end and moves begin past it. Since the loop runs at least once, names is
      // never empty and names[0] is valid.
      for (std::size_t begin = 0; begin <= what.size();) {
        std::size_t end = std::min(what.find('.', begin), what.size());
        names.push_back(what.substr(begin, end - begin));
        begin = end + 1;
      }
      // Names need not be direct children of each other: "Panel.OK" finds an OK at any depth below
      // Panel. If the rest of the path fails under a matching node, the search goes on below it
      // with the same name, so a nested second Panel is tried too.
      std::function<const engine::Node*(const engine::Node&, std::size_t)> follow =
          [&](const engine::Node& from, std::size_t k) -> const engine::Node* {
        if (!from.activeInHierarchy()) return nullptr;
        if (from.name() == names[k]) {
          if (k + 1 == names.size()) return &from;
          for (std::size_t i = 0; i < from.childCount(); ++i) {
            if (const engine::Node* n = follow(*from.child(i), k + 1)) return n;
          }
        }
        for (std::size_t i = 0; i < from.childCount(); ++i) {
          if (const engine::Node* n = follow(*from.child(i), k)) return n;
        }
        return nullptr;
      };
      found = follow(top, 0);
    }
    if (found) break;
  }
  if (!found) return "";
  const engine::Node* target = found;
  // Climbs from the match to the nearest button, the match itself included, so that a label's text
  // leads to the middle of its button. Without one, the match's own centre is used.
  for (const engine::Node* n = found; n; n = n->parent()) {
    if (n->GetComponent<engine::Button>()) {
      target = n;
      break;
    }
  }
  Vector2 d = layout_.ScreenToDrawable(engine::RectTransform::GetScreenCenter(*target));
  // Converting (1, 1) gives the number of drawable pixels in one window unit, and dividing by it
  // turns Pointer()'s scaling round. With 3 pixels to a unit, the drawable point 600, 900 is
  // answered as "200.0,300.0".
  Vector2 unit = layout_.WindowToDrawable({1, 1});
  return fmt::format("{:.1f},{:.1f}", d.x / unit.x, d.y / unit.y);
}
