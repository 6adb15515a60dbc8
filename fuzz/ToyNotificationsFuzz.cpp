// The toy's notifications through the whole app: a headless app with the virtual toy, paired
// and on the home screen, receives fuzzed notifications on the link's real receive path (the
// toy sends them as `toy send` does), with frames run between them. An input is a list of
// notifications, each a byte of frames to run before it (0..31, the high bits unused), a length
// byte and that many bytes. Pairing takes 17 virtual seconds, far more than an input: one
// paired app serves kInputsPerApp inputs in a row (or fewer, when an input has left it without
// its toy linked), so a fault may need the inputs run before it on the same app.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "hosts/headless/HeadlessApp.h"
#include "toy/VirtualToy.h"

namespace {

// How the app gets to the home screen with the toy linked, as a user's first pairing does.
void PairAndGoHome(HeadlessHost& host) {
  fuzz::RunSetup(host, {
                           "toy accepts this",
                           "perm grant all",
                           "until \"PAIR STATE:DEVICE_CONNECTED\" 20",
                           "until \"Alarm Status:False  0 0\" 6",
                           "tap BLESettings.buttonDeviceConectedOK",
                           "until \"UIMAN OnUpdateToyMode: Default\" 1",
                       });
}

constexpr int kInputsPerApp = 200;

struct PairedApp {
  std::unique_ptr<HeadlessHost> host;
  VirtualToy* toy = nullptr;
  int inputs = 0;
  int line = 100;
};

// The paired app for the next input: the one of the inputs before while it serves, else a new one.
PairedApp& App() {
  // Never destroyed: the process's exit would otherwise tear the app down after what it uses.
  static PairedApp* app = new PairedApp;
  const bool linked = app->host && app->host->app().radio() && app->host->app().radio()->connected();
  if (!app->host || app->inputs >= kInputsPerApp || !linked) {
    app->host.reset();
    // 20 frames a second: the app's own pace (splash, pairing, device data: 17 virtual seconds)
    // at a third of the frames (at 10 the pairing screen does not get through in time).
    app->host = fuzz::MakeHost(fuzz::FreshDir("toy-notifications"), 20);
    PairAndGoHome(*app->host);
    app->toy = app->host->app().radio() ? app->host->app().radio()->virtualToy() : nullptr;
    if (!app->toy) fuzz::Fail("the headless app has no in-process virtual toy");
    app->inputs = 0;
  }
  ++app->inputs;
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  PairedApp& app = App();
  HeadlessHost* host = app.host.get();
  VirtualToy* toy = app.toy;
  int& line = app.line;
  fuzz::Reader in(data, size);
  while (!in.empty()) {
    const int frames = in.Byte() & 31;
    if (frames > 0) host->Execute("frames " + std::to_string(frames), ++line);
    const uint8_t length = in.Byte();
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < length && !in.empty(); ++i) bytes.push_back(in.Byte());
    toy->SendRaw(std::move(bytes));
  }
  // The screens' reactions; the link's own timers (the keep-alive, the mode watch) run on
  // through the inputs that follow on the same app.
  host->Execute("frames 10", ++line);
  return 0;
}
