#pragma once
#include <memory>

class WebCamera;
class WebGallery;
class WebMicrophone;
class WebShareSheet;
class WebVideoRecorderFactory;

// The video recording devices of a browser page, plugged into engine::Devices while it lives:
// the camera and the microphone through getUserMedia, recordings with MediaRecorder, the gallery
// as downloads, sharing through the Web Share API (page side: doda-media.js).
class WebMedia {
 public:
  WebMedia();
  ~WebMedia();
  WebMedia(const WebMedia&) = delete;
  WebMedia& operator=(const WebMedia&) = delete;

 private:
  std::unique_ptr<WebCamera> camera_;
  std::unique_ptr<WebMicrophone> microphone_;
  std::unique_ptr<WebVideoRecorderFactory> recorder_;
  std::unique_ptr<WebGallery> gallery_;
  std::unique_ptr<WebShareSheet> share_;
};
