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
#include "game/ui/ScreenActions.h"

void CameraPreview::Describe(engine::Fields& f) {
  f("image", image)("useFrontCamera", useFrontCamera)("textNoCamera", textNoCamera);
}

engine::ICamera& CameraPreview::camera() const { return *engine::Devices::camera(); }

engine::Task CameraPreview::FirstStart() {
  _paused = false;
  engine::ICamera& cam = camera();
  cam.Play(useFrontCamera, REQUESTED_WIDTH, REQUESTED_HEIGHT);
  ShowStandIn();
  // A camera may say only later that it cannot be had (a browser asks its user first). The
  // waits capture only `this`: GCC 12 destroys a co_await's lambda captures of locals twice.
  co_await engine::Until([this] { return Pictured() || camera().isStandIn(); });
  ShowStandIn();
  co_await engine::Until([this] { return Pictured(); });
  Fit();
  _started = true;
  engine::Debug::Log(fmt::format("Camera: {} {}x{} turned {}", camera().name(), camera().width(), camera().height(),
                                 camera().rotationAngle()));
}

void CameraPreview::Reopen() {
  if (!_started) return;
  _paused = false;
  camera().Play(useFrontCamera, REQUESTED_WIDTH, REQUESTED_HEIGHT);
  engine::Debug::Log("Camera: playing again");
  ShowStandIn();
  StartTask(AwaitRefusal());
}

engine::Task CameraPreview::AwaitRefusal() {
  // A camera played again may still be refused later (a browser asks its user each time).
  co_await engine::Until([this] { return _paused || camera().isStandIn(); });
  if (!_paused) ShowStandIn();
}

void CameraPreview::Close() {
  // The first start may not have seen its picture yet: the camera plays all the same.
  if (_paused) return;
  _paused = true;
  camera().Stop();
  engine::Debug::Log("Camera: stopped");
}

void CameraPreview::ShowStandIn() {
  if (!textNoCamera) return;
  const bool standIn = camera().isStandIn();
  if (standIn) {
    LocalizationKeys why = LocalizationKeys::ID_NoCamera;
    if (camera().missing() == engine::ICamera::Missing::Refused) why = LocalizationKeys::ID_CameraRefused;
    if (camera().missing() == engine::ICamera::Missing::Unsupported) why = LocalizationKeys::ID_CameraUnsupported;
    textNoCamera->SetText(Localized(why));
  }
  engine::Node& shown = textNoCamera->node().parent() ? *textNoCamera->node().parent() : textNoCamera->node();
  shown.SetActive(standIn);
}

bool CameraPreview::Pictured() const {
  const engine::ICamera& c = camera();
  return c.width() != engine::ICamera::kPlaceholderSize && c.height() != engine::ICamera::kPlaceholderSize;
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
  const int tw = cam.width(), th = cam.height();
  if (!parent || tw <= 0 || th <= 0) return;
  // The area as the parent lays it out (a fixed box: its anchors meet).
  const engine::Vector2 area = parent->rect().sizeDelta;
  const bool quarter = cam.rotationAngle() == 90 || cam.rotationAngle() == 270;
  // The picture as it stands (turned) is scaled to cover the area; what falls outside the area
  // is cut off through the part of the picture drawn, so that nothing spills over the panel.
  const float w = static_cast<float>(quarter ? th : tw);
  const float h = static_cast<float>(quarter ? tw : th);
  const float scale = std::max(area.x / w, area.y / h);
  const float shownW = area.x / scale, shownH = area.y / scale;  // in picture pixels, turned
  const float uvW = (quarter ? shownH : shownW) / static_cast<float>(tw);
  const float uvH = (quarter ? shownW : shownH) / static_cast<float>(th);
  image->uvRect = engine::Rect((1 - uvW) / 2, (1 - uvH) / 2, uvW, uvH);
  // The image's own size is the unturned picture's; the turn stands it up over the area.
  rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
  rect.sizeDelta = quarter ? engine::Vector2{area.y, area.x} : area;
}
