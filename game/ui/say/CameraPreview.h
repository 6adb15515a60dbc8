#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
class ICamera;
}  // namespace engine

// The camera's live picture on the record panel. Its first start picks the camera, asks for
// 1280 x 720, waits for the first picture (the size differs from the 16 x 16 placeholder in
// both directions) and then shows it on `image`: turned by the camera's rotation, mirrored
// when the camera delivers it upside down, and scaled to cover its parent area with the
// picture's aspect ratio (the part outside the area is cut off). Reopen plays the camera again
// once it has started; Close stops it whenever it plays, also before the first picture. When no
// camera could be opened, `textNoCamera` says so over the picture.
class CameraPreview : public engine::Component {
  DODA_DESCRIBED_COMPONENT(CameraPreview)

 public:
  static constexpr int REQUESTED_WIDTH = 1280;
  static constexpr int REQUESTED_HEIGHT = 720;

  CameraPreview() = default;

  // Where the picture shows; its parent is the area the picture covers.
  engine::Ref<engine::RawImage> image;
  bool useFrontCamera = true;
  // Shown over the picture, with its parent (its backing), while no camera could be opened
  // (optional).
  engine::Ref<engine::Text> textNoCamera;

  void Describe(engine::Fields& f) override;

  // The first start (a task of this component).
  engine::Task FirstStart();
  // Plays the camera again (only once started).
  void Reopen();
  // Stops the camera, releasing it.
  void Close();
  bool started() const { return _started; }
  bool paused() const { return _paused; }

  // The picture's size, swapped when it is turned a quarter.
  int width() const;
  int height() const;
  // Degrees the picture is turned.
  int rotationAngle() const;
  // The camera behind the preview.
  engine::ICamera& camera() const;

 private:
  // Turns, mirrors and sizes the image for the camera's picture.
  void Fit();
  // Shows or hides the no-camera text.
  void ShowStandIn();
  // After a reopen: says why once the camera answers that it cannot be had.
  engine::Task AwaitRefusal();
  // The camera's first picture has come (its size is no longer the placeholder's).
  bool Pictured() const;

  bool _started = false;
  bool _paused = true;
};
