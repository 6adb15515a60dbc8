#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/ICamera.h"

namespace devices {

// A camera through FFmpeg's input devices: a V4L2 camera (`device`, else the first
// /dev/videoN that opens), or, when there is none, a moving test picture made by libavfilter
// (testsrc2), with a one-line notice, so that recording still works. A thread of its own reads
// and converts the pictures to RGBA; the main thread takes the newest one.
class FfmpegCamera : public engine::ICamera {
 public:
  // device: a V4L2 device path; empty: the first one found.
  explicit FfmpegCamera(std::string device = {});
  ~FfmpegCamera() override;

  void Play(bool frontFacing, int width, int height) override;
  void Stop() override;
  bool isPlaying() const override { return running_; }
  int width() const override;
  int height() const override;
  int rotationAngle() const override { return 0; }
  bool verticallyMirrored() const override { return false; }
  engine::CameraFrame frame() override;
  std::string name() const override;
  bool isStandIn() const override { return standIn_; }

  // The V4L2 devices present (/dev/video0, /dev/video1, ...).
  static std::vector<std::string> Devices();

 private:
  void Run();

  std::string device_;
  std::string opened_;
  std::atomic<bool> running_{false};
  bool standIn_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  void* input_ = nullptr;  // AVFormatContext
  void* decoder_ = nullptr;  // AVCodecContext
  int stream_ = -1;

  mutable std::mutex mutex_;
  std::vector<uint8_t> back_;
  int backWidth_ = 0;
  int backHeight_ = 0;
  uint64_t backSerial_ = 0;

  std::vector<uint8_t> front_;
  int width_ = 0;
  int height_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace devices
