#pragma once
#include "engine/devices/ICamera.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A live picture drawn in the node's rectangle in a colour: the newest frame of a camera
// (nothing until it has one). The picture stretches over the rectangle; turning and mirroring
// come from the node's rotation and scale.
class RawImage : public Graphic {
  DODA_COMPONENT(RawImage)
 public:
  // The picture's source (a device; not owned). Set in code, not in data.
  ICamera* camera = nullptr;

  RawImage() = default;
  RawImage(const RawImage& other) : Graphic(other) {}
};

}  // namespace engine
