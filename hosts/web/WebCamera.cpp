/*
 * Asks the page for the browser's camera and keeps what the program needs to know of it: whether
 * it plays, its size and why it is missing. Each Play and Stop takes a new token, and an answer
 * counts only if it carries the current token while the camera is playing. A failure of either
 * kind, at once or by event, ends in Unavailable().
 */
#include "hosts/web/WebCamera.h"

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"

// 0: asked (the answer comes as an event); 2: this browser or page cannot give a camera.
EM_JS(int, doda_web_camera_play, (int token, int front, int width, int height), {
  return DodaMedia.cameraPlay(token, front, width, height);
});
EM_JS(void, doda_web_camera_stop, (), { DodaMedia.cameraStop(); });

namespace {
WebCamera* gWebCamera = nullptr;
}

WebCamera::WebCamera() { gWebCamera = this; }

WebCamera::~WebCamera() {
  // The page is told to stop only if a request or picture is still active.
  if (playing_) doda_web_camera_stop();
  if (gWebCamera == this) gWebCamera = nullptr;
}

WebCamera* WebCamera::instance() { return gWebCamera; }

void WebCamera::Play(bool frontFacing, int width, int height) {
  ++token_;
  playing_ = true;
  standIn_ = false;
  if (doda_web_camera_play(token_, frontFacing ? 1 : 0, width, height) == 2) {
    Unavailable(Missing::Unsupported, "this browser or page cannot give the app a camera or record it");
  }
}

void WebCamera::Stop() {
  // A late answer to this request is not taken any more.
  ++token_;
  if (!playing_) return;
  playing_ = false;
  doda_web_camera_stop();
}

engine::CameraFrame WebCamera::frame() {
  engine::CameraFrame f;
  f.width = width_;
  f.height = height_;
  f.serial = serial_;
  return f;
}

void WebCamera::Unavailable(Missing why, const std::string& text) {
  engine::Debug::LogWarning(fmt::format("Camera: {}", text));
  standIn_ = true;
  missing_ = why;
  // playing_ is cleared before the page is stopped, so further answers to this request are ignored
  // by Event().
  if (playing_) {
    playing_ = false;
    doda_web_camera_stop();
  }
}

void WebCamera::Event(int token, int kind, int width, int height, const std::string& label) {
  if (token != token_ || !playing_) return;
  switch (kind) {
    case 0:
      if (width <= 0 || height <= 0) return;
      if (!label.empty()) name_ = label;
      // Repeated answers with the same size don't raise the serial. The test for 0 lets the first
      // picture through even when it has the placeholder's size.
      if (width == width_ && height == height_ && serial_ != 0) return;
      ++serial_;
      width_ = width;
      height_ = height;
      engine::Debug::Log(fmt::format("Camera: the browser's camera shows {}x{}", width, height));
      break;
    case 1: Unavailable(Missing::Refused, "the browser was not allowed to use the camera: " + label); break;
    case 2: Unavailable(Missing::Unsupported, "this browser cannot give the app a camera: " + label); break;
    default: Unavailable(Missing::NoCamera, "no camera could be opened: " + label); break;
  }
}
