#pragma once
#include "engine/core/Rect.h"
#include "engine/devices/ICamera.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A live picture drawn in the node's rectangle in a colour: the newest frame of a camera
// (nothing until it has one). The `uvRect` part of the picture (0..1 from its top left)
// stretches over the rectangle; turning and mirroring come from the node's rotation and scale.
class RawImage : public Graphic {
  DODA_COMPONENT(RawImage)
 public:
  // The picture's source (a device; not owned). Set in code, not in data.
  ICamera* camera = nullptr;
  // The part of the picture drawn (all of it by default).
  Rect uvRect{0, 0, 1, 1};

  RawImage() = default;
  RawImage(const RawImage& other) : Graphic(other), uvRect(other.uvRect) {}
  // A new picture from the camera, or another part of it, is a change on screen.
  void LateUpdate() override;

 private:
  const ICamera* shownCamera_ = nullptr;
  uint64_t shownSerial_ = 0;
  Rect shownUv_{0, 0, 1, 1};
};

}  // namespace engine
