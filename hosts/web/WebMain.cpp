// The web page's program: makes the host once the page has its assets and font, then runs a
// frame on each animation frame, or at rest on one timer for the next thing due.
// The page reaches the host through the exported doda_web_* functions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include "hosts/web/WebBluetoothCentral.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebMoviePlayer.h"
#include "hosts/web/WebWebView.h"
#include "toy/ToyControls.h"
#include "engine/devices/Devices.h"

namespace {

std::unique_ptr<WebHost> gHost;
std::string gAnswer;

// At rest the page asks for no animation frame: one timer is set for the next thing due (the
// engine's timers and tweens, a component's WakeIn, the virtual toy's next step) and none when
// nothing is. Input and every event from the page bring the animation frames back at once.
bool gFrameAsked = false;
long gTimer = 0;
// At rest, work that is due at once (a reply the virtual toy just queued) still waits this long:
// what draws nothing needs no animation frame, and a poll must not spin.
constexpr double kRestingMinimumMs = 16;

void Frame();

EM_BOOL OnAnimationFrame(double, void*) {
  gFrameAsked = false;
  Frame();
  return EM_FALSE;
}

void OnTimer(void*) {
  gTimer = 0;
  if (gHost) gHost->SleptOnPurpose();
  Frame();
}

void CancelTimer() {
  if (gTimer == 0) return;
  emscripten_clear_timeout(gTimer);
  gTimer = 0;
}

void AskFrame() {
  CancelTimer();
  if (gFrameAsked) return;
  gFrameAsked = true;
  emscripten_request_animation_frame(OnAnimationFrame, nullptr);
}

void Schedule() {
  if (!gHost->resting()) {
    AskFrame();
    return;
  }
  CancelTimer();
  const double due = gHost->SecondsToNextWork();
  if (std::isinf(due)) return;
  gTimer = emscripten_set_timeout(OnTimer, std::max(kRestingMinimumMs, std::ceil(due * 1000)), nullptr);
}

void Frame() {
  if (!gHost) return;
  gHost->Frame();
  Schedule();
}

void Wake() {
  if (!gHost) return;
  gHost->Wake();
  AskFrame();
}

// The toy the page asks for (?toy=...; sim when absent).
EM_JS(char*, doda_web_query_toy, (), {
  var toy = new URLSearchParams(window.location.search).get("toy") || "sim";
  var size = lengthBytesUTF8(toy) + 1;
  var at = _malloc(size);
  stringToUTF8(toy, at, size);
  return at;
});
// The seed of the random sources the page asks for (?seed=N, as the other hosts' --seed), or -1.
EM_JS(double, doda_web_query_seed, (), {
  var seed = new URLSearchParams(window.location.search).get("seed");
  return seed !== null && /^[0-9]{1,10}$/.test(seed) && Number(seed) <= 4294967295 ? Number(seed) : -1;
});
EM_JS(void, doda_web_started, (const char* error), { DodaWeb.started(UTF8ToString(error)); });

const char* Answer(std::string text) {
  gAnswer = std::move(text);
  return gAnswer.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void doda_web_resize(float pixelsWide, float pixelsHigh, float cssWide, float cssHigh) {
  Wake();
  if (gHost) gHost->Resize(pixelsWide, pixelsHigh, cssWide, cssHigh);
}
EMSCRIPTEN_KEEPALIVE void doda_web_later_arrived() {
  Wake();
  if (gHost) gHost->LaterAssetsArrived();
}
EMSCRIPTEN_KEEPALIVE void doda_web_redraw_whole() {
  if (gHost) gHost->RedrawWhole();
}
EMSCRIPTEN_KEEPALIVE void doda_web_pointer(int phase, int id, float x, float y) {
  Wake();
  if (gHost) gHost->Pointer(static_cast<WebHost::PointerPhase>(phase), id, x, y);
}
EMSCRIPTEN_KEEPALIVE void doda_web_key(int down, const char* name) {
  Wake();
  if (gHost) gHost->Key(down != 0, name);
}
EMSCRIPTEN_KEEPALIVE void doda_web_text(const char* text) {
  Wake();
  if (gHost) gHost->Text(text);
}
EMSCRIPTEN_KEEPALIVE void doda_web_visible(int visible) {
  Wake();
  if (gHost) gHost->Visible(visible != 0);
}
EMSCRIPTEN_KEEPALIVE const char* doda_web_toy_control(const char* line) {
  Wake();
  return Answer(gHost ? gHost->ToyControl(line) : "");
}
// The toy panel's buttons from the toy's control table, one a line: "ROW\tLABEL\tLINE".
EMSCRIPTEN_KEEPALIVE const char* doda_web_toy_buttons() {
  std::string text;
  for (const auto& b : ToyControls::CompactPanel()) text += fmt::format("{}\t{}\t{}\n", b.compactAt / 10, b.label, b.line);
  return Answer(std::move(text));
}
EMSCRIPTEN_KEEPALIVE const char* doda_web_toy_state() { return Answer(gHost ? gHost->ToyState() : ""); }
EMSCRIPTEN_KEEPALIVE const char* doda_web_auth_id() { return Answer(gHost ? gHost->AuthenticationId() : ""); }
EMSCRIPTEN_KEEPALIVE const char* doda_web_locate(const char* text) { return Answer(gHost ? gHost->Locate(text) : ""); }
EMSCRIPTEN_KEEPALIVE void doda_web_ble_event(int kind, const char* address, const char* text, const char* extra,
                                             const uint8_t* data, int size) {
  Wake();
  if (auto* ble = WebBluetoothCentral::instance()) {
    ble->Event(static_cast<WebBluetoothCentral::EventKind>(kind), address, text, extra,
               std::vector<uint8_t>(data, data + size));
  }
}
EMSCRIPTEN_KEEPALIVE void doda_web_view_event(int id, int kind, const char* text) {
  Wake();
  if (WebWebView* view = WebWebView::find(id)) view->Event(kind, text);
}
// Something the page noticed that may change what is drawn (a picture arrived).
EMSCRIPTEN_KEEPALIVE void doda_web_wake() { Wake(); }
EMSCRIPTEN_KEEPALIVE void doda_web_movie_ended(int serial, int ok) {
  Wake();
  if (auto* movie = dynamic_cast<WebMoviePlayer*>(engine::Devices::movie())) movie->Ended(serial, ok != 0);
}

}  // extern "C"

int main() {
  char* toy = doda_web_query_toy();
  const double seed = doda_web_query_seed();
  gHost = std::make_unique<WebHost>(toy, seed < 0 ? std::nullopt : std::optional<uint32_t>(static_cast<uint32_t>(seed)));
  std::free(toy);
  doda_web_started(gHost->error().c_str());
  if (!gHost->error().empty()) return 1;
  // The page lives on after main returns: its frames come from the browser.
  AskFrame();
  return 0;
}
