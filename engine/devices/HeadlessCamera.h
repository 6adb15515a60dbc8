#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/ICamera.h"

namespace engine {

// The camera of hosts without one: a test picture (colour bars with a white square that runs
// across them, so that frames differ) of the size asked for. The first picture comes in the
// second frame after Play, as a phone's camera needs a moment; until then the size reads 16 x 16.
// The rotation and mirroring are settable, to test the preview's handling of a phone's sensor.
class HeadlessCamera : public ICamera {
 public:
  void Play(bool frontFacing, int width, int height) override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }
  int width() const override;
  int height() const override;
  int rotationAngle() const override { return rotation_; }
  bool verticallyMirrored() const override { return mirrored_; }
  CameraFrame frame() override;
  std::string name() const override { return "test picture"; }

  bool isStandIn() const override { return standIn_; }
  // Whether the picture is to count as a stand-in (a phone without a camera).
  void SetStandIn(bool standIn) { standIn_ = standIn; }

  // How the sensor is mounted from now on.
  void SetOrientation(int rotationAngle, bool verticallyMirrored);

  // Draws the test picture for time `t` into rgba (width x height x 4 bytes).
  static void Draw(uint8_t* rgba, int width, int height, double t);

 private:
  bool Ready() const;

  bool playing_ = false;
  int width_ = 0;
  int height_ = 0;
  int rotation_ = 0;
  bool mirrored_ = false;
  bool standIn_ = false;
  int64_t firstFrame_ = 0;
  int64_t drawnFrame_ = -1;
  uint64_t serial_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
