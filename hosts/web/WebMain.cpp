// The web page's program: makes the host once the page has its assets and font, then runs a
// frame on each animation frame (emscripten_set_main_loop drives requestAnimationFrame).
// The page reaches the host through the exported doda_web_* functions.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <emscripten.h>

#include "hosts/web/WebBluetoothCentral.h"
#include "hosts/web/WebHost.h"
#include "hosts/web/WebMoviePlayer.h"
#include "hosts/web/WebWebView.h"
#include "engine/devices/Devices.h"

namespace {

std::unique_ptr<WebHost> gHost;
std::string gAnswer;

// At rest the engine runs on a timer, a few times a second (its timers, the toy's link and a
// notification still move on); input brings the animation frames back at once.
constexpr int kRestingFrameMs = 100;
bool gResting = false;

void Pace(bool resting) {
  if (resting == gResting) return;
  gResting = resting;
  if (resting) emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestingFrameMs);
  else emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void Frame() {
  if (!gHost) return;
  gHost->Frame();
  Pace(gHost->resting());
}

void Wake() {
  if (!gHost) return;
  gHost->Wake();
  Pace(false);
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
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
