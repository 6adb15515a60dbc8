#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

// The root of a widget tree. On a top node it lays that node over the whole screen, in logical
// pixels of the reference resolution: the node's rectangle is the screen size divided by the
// scale factor and its scale is the scale factor, so that its world corners are the screen's.
// The default reference is a portrait phone of 1080 × 1920; with `matchWidthOrHeight` 0 the
// logical width is always the reference width and the height follows the screen's aspect
// (1 matches the height instead; values between blend as the game engine's canvas scaler does).
// Canvases deeper in a tree are not driven. Among top nodes, a higher sorting order is drawn
// (and hit) above a lower one.
class Canvas : public Component {
  DODA_COMPONENT(Canvas)
 public:
  Vector2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  // Screen pixels per logical pixel.
  float scaleFactor() const;
  // True on a top node (the canvas that covers the screen).
  bool isRootCanvas() const;
  // Lays a root canvas's node over the screen (done on activation and every LateUpdate).
  void Apply();
  void Describe(Fields& f) override;

  void Awake() override { Apply(); }
  void OnEnable() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace engine
