#pragma once
#include <cstdint>
#include <string>

#include "engine/devices/ICamera.h"

// The browser's camera (getUserMedia, the front one by preference). Its picture never enters
// the program: the page shows it in a <video> element under the canvas, which the renderer opens
// a hole in where the preview's RawImage is drawn, and the recording films it from the stream.
// frame() therefore has no pixels; its serial grows when the picture's size is known or changes.
// The browser's answer comes later: a refusal, a browser or page that cannot film (no
// mediaDevices, an insecure page, no MediaRecorder) and a missing camera make it a stand-in
// with the reason, and it is then not playing.
class WebCamera : public engine::ICamera {
 public:
  WebCamera();
  ~WebCamera() override;

  // The one camera of the page (nullptr when none).
  static WebCamera* instance();

  void Play(bool frontFacing, int width, int height) override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  int rotationAngle() const override { return 0; }
  bool verticallyMirrored() const override { return false; }
  engine::CameraFrame frame() override;
  std::string name() const override { return name_; }
  bool isStandIn() const override { return standIn_; }
  Missing missing() const override { return missing_; }

  // The page's answer for the request `token`: 0 a picture of width x height (label: the
  // camera's name), 1 refused, 2 the browser cannot, 3 no camera.
  void Event(int token, int kind, int width, int height, const std::string& label);

 private:
  void Unavailable(Missing why, const std::string& text);

  int token_ = 0;
  bool playing_ = false;
  bool standIn_ = false;
  Missing missing_ = Missing::NoCamera;
  int width_ = kPlaceholderSize;
  int height_ = kPlaceholderSize;
  uint64_t serial_ = 0;
  std::string name_ = "browser camera";
};
