/*
 * Marks the node changed when the camera, its frame serial or uvRect differs from what was last
 * seen.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::LateUpdate() {
  uint64_t serial = camera ? camera->frame().serial : 0;
  if (camera == shownCamera_ && serial == shownSerial_ && uvRect == shownUv_) return;
  shownCamera_ = camera;
  shownSerial_ = serial;
  shownUv_ = uvRect;
  MarkNodeChanged();
}

}  // namespace engine
