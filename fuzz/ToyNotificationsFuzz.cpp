// The toy's notifications through the whole app: a headless app with the virtual toy, paired
// and on the home screen, receives fuzzed notifications on the link's real receive path (the
// toy sends them as `toy send` does), with frames run between them. An input is a list of
// notifications, each a byte of frames to run before it (0..31, the high bits unused), a length
// byte and that many bytes.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // 20 frames a second: the app's own pace (splash, pairing, device data: 17 virtual seconds)
  // at a third of the frames (at 10 the pairing screen does not get through in time).
  auto host = fuzz::MakeHost(fuzz::FreshDir("toy-notifications"), 20);
  PairAndGoHome(*host);
  VirtualToy* toy = host->app().radio() ? host->app().radio()->virtualToy() : nullptr;
  if (!toy) fuzz::Fail("the headless app has no in-process virtual toy");
  fuzz::Reader in(data, size);
  int line = 100;
  while (!in.empty()) {
    const int frames = in.Byte() & 31;
    if (frames > 0) host->Execute("frames " + std::to_string(frames), ++line);
    const uint8_t length = in.Byte();
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < length && !in.empty(); ++i) bytes.push_back(in.Byte());
    toy->SendRaw(std::move(bytes));
  }
  // Long enough for the screens' reactions and the link's own timers (the keep-alive, the mode watch).
  host->Execute("wait 6", ++line);
  return 0;
}
