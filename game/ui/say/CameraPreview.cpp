#include "game/ui/say/CameraPreview.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/ICamera.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

void CameraPreview::Describe(engine::Fields& f) { f("image", image)("useFrontCamera", useFrontCamera); }

engine::ICamera& CameraPreview::camera() const { return *engine::Devices::camera(); }

engine::Task CameraPreview::FirstStart() {
  _paused = false;
  engine::ICamera& cam = camera();
  cam.Play(useFrontCamera, REQUESTED_WIDTH, REQUESTED_HEIGHT);
  co_await engine::Until([this] {
    const engine::ICamera& c = camera();
    return c.width() != engine::ICamera::kPlaceholderSize && c.height() != engine::ICamera::kPlaceholderSize;
  });
  Fit();
  _started = true;
  engine::Debug::Log(fmt::format("Camera: {} {}x{} turned {}", camera().name(), camera().width(), camera().height(),
                                 camera().rotationAngle()));
}

void CameraPreview::Reopen() {
  if (!_started) return;
  _paused = false;
  camera().Play(useFrontCamera, REQUESTED_WIDTH, REQUESTED_HEIGHT);
}

void CameraPreview::Close() {
  if (!_started) return;
  _paused = true;
  camera().Stop();
}

int CameraPreview::rotationAngle() const { return camera().rotationAngle(); }

int CameraPreview::width() const {
  const int angle = rotationAngle();
  return angle == 90 || angle == 270 ? camera().height() : camera().width();
}

int CameraPreview::height() const {
  const int angle = rotationAngle();
  return angle == 90 || angle == 270 ? camera().width() : camera().height();
}

void CameraPreview::Fit() {
  if (!image) return;
  image->camera = &camera();
  engine::Node& node = image->node();
  engine::RectTransform& rect = node.rect();
  const engine::ICamera& cam = camera();
  rect.localEulerAngles.z = -static_cast<float>(cam.rotationAngle());
  rect.localScale.y = cam.verticallyMirrored() ? -1.0f : 1.0f;
  engine::Node* parent = node.parent();
  if (!parent || cam.width() <= 0 || cam.height() <= 0) return;
  // The area as the parent lays it out (a fixed box: its anchors meet).
  const engine::Vector2 area = parent->rect().sizeDelta;
  const float w = static_cast<float>(width());
  const float h = static_cast<float>(height());
  const float scale = std::max(area.x / w, area.y / h);
  const bool quarter = cam.rotationAngle() == 90 || cam.rotationAngle() == 270;
  // The image's own size is the unturned picture's; the turn stands it up.
  rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
  rect.sizeDelta = quarter ? engine::Vector2{h * scale, w * scale} : engine::Vector2{w * scale, h * scale};
}
