/*
 * Builds the browser's devices, registers them with engine::Devices while the WebMedia object
 * lives, and routes the page's later answers back to them. An answer enters through an exported C
 * function, which finds its device through that class's instance() and drops the answer when there
 * is none. Tokens and ids pass through unchanged, so matching an answer to its request is left to
 * the device.
 */
#include "hosts/web/WebMedia.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <string>

#include "engine/devices/Devices.h"
#include "engine/devices/ICamera.h"
#include "engine/devices/IMicrophone.h"
#include "hosts/web/WebCamera.h"
#include "hosts/web/WebGallery.h"
#include "hosts/web/WebMicrophone.h"
#include "hosts/web/WebShareSheet.h"
#include "hosts/web/WebVideoRecorderFactory.h"

WebMedia::WebMedia()
    : camera_(std::make_unique<WebCamera>()),
      microphone_(std::make_unique<WebMicrophone>()),
      recorder_(std::make_unique<WebVideoRecorderFactory>()),
      gallery_(std::make_unique<WebGallery>()),
      share_(std::make_unique<WebShareSheet>()) {
  // engine::Devices gets raw pointers while the unique_ptr members keep ownership, so the
  // destructor has to clear every one.
  engine::Devices::SetCamera(camera_.get());
  engine::Devices::SetMicrophone(microphone_.get());
  engine::Devices::SetVideoRecorder(recorder_.get());
  engine::Devices::SetGallery(gallery_.get());
  engine::Devices::SetShareSheet(share_.get());
}

WebMedia::~WebMedia() {
  // Members are destroyed only after this body, so both can still be stopped here and no
  // registered pointer outlives its device.
  camera_->Stop();
  microphone_->Stop();
  engine::Devices::SetCamera(nullptr);
  engine::Devices::SetMicrophone(nullptr);
  engine::Devices::SetVideoRecorder(nullptr);
  engine::Devices::SetGallery(nullptr);
  engine::Devices::SetShareSheet(nullptr);
}

// The page's answers (doda-media.js). Each is followed by the page's doda_web_wake.
extern "C" {

EMSCRIPTEN_KEEPALIVE void doda_web_camera_event(int token, int kind, int width, int height, const char* label) {
  if (WebCamera* camera = WebCamera::instance()) camera->Event(token, kind, width, height, label);
}
EMSCRIPTEN_KEEPALIVE void doda_web_recording_done(int id, const char* path, const char* why) {
  if (WebVideoRecorderFactory* f = WebVideoRecorderFactory::instance()) f->Done(id, path, why);
}
EMSCRIPTEN_KEEPALIVE void doda_web_gallery_saved(int token, int ok, const char* text) {
  if (WebGallery* g = WebGallery::instance()) g->Saved(token, ok != 0, text);
}
EMSCRIPTEN_KEEPALIVE void doda_web_share_done(int token, int outcome, const char* text) {
  if (WebShareSheet* s = WebShareSheet::instance()) s->Answer(token, outcome, text);
}
// What the app holds open, as the headless host's `state` says it: "camera=open microphone=closed".
EMSCRIPTEN_KEEPALIVE const char* doda_web_devices() {
  // Static so the returned pointer stays valid after the call; the next call overwrites the text,
  // so it must be read before then.
  static std::string answer;
  answer = fmt::format("camera={} microphone={}", engine::Devices::camera()->isPlaying() ? "open" : "closed",
                       engine::Devices::microphone()->isOpen() ? "open" : "closed");
  return answer.c_str();
}

}  // extern "C"
