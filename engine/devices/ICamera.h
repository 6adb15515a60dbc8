#pragma once
#include <cstdint>
#include <string>

namespace engine {

// One picture of a camera: tightly packed RGBA rows, top row first.
struct CameraFrame {
  const uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  // Grows by one with every new picture.
  uint64_t serial = 0;
};

// A camera of the phone, as a live texture: opened once with the picture size it should give,
// then played and stopped. Until its first picture arrives its size reads as the placeholder
// 16 x 16 (what a phone's camera texture reports before the first frame).
class ICamera {
 public:
  static constexpr int kPlaceholderSize = 16;

  virtual ~ICamera() = default;
  // Starts the camera: the first front-facing one when `frontFacing`, else the default one,
  // asking for width x height. The picture may come at another size.
  virtual void Play(bool frontFacing, int width, int height) = 0;
  // Stops the camera; its last picture stays readable.
  virtual void Stop() = 0;
  virtual bool isPlaying() const = 0;
  // The picture's size (kPlaceholderSize before the first picture).
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Degrees clockwise the picture must be turned to stand upright (0, 90, 180 or 270).
  virtual int rotationAngle() const = 0;
  // True when the camera delivers its picture upside down (mirrored vertically).
  virtual bool verticallyMirrored() const = 0;
  // The newest picture (rgba nullptr before the first). Main thread only; valid until the next
  // call or until the camera is stopped.
  virtual CameraFrame frame() = 0;
  // What the camera is (a device path, "test picture"), for log lines.
  virtual std::string name() const = 0;
  // True when no camera could be opened at the last Play: the picture (if any) is a stand-in.
  // A camera may find that out some time after Play (a browser asks its user first).
  virtual bool isStandIn() const { return false; }
  // Why no camera could be opened, when isStandIn().
  enum class Missing {
    // The device has none (or none would open).
    NoCamera,
    // The user (or the browser's settings) refused the camera.
    Refused,
    // The system cannot give the app a camera or cannot record it (a browser without camera
    // access, a page not served securely, no video recording).
    Unsupported,
  };
  virtual Missing missing() const { return Missing::NoCamera; }
};

}  // namespace engine
