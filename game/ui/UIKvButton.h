#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "game/sound/SoundEffects.h"

namespace engine {
class Fields;
class Image;
}  // namespace engine

// Press feedback for a button: the icon takes `colorDown` while pressed and `colorUp` after,
// grows to 1.2 times over 0.2 seconds while pressed when `enlarge` is set, and the release
// plays `tapSound`.
class UIKvButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  DODA_COMPONENT(UIKvButton)
 public:
  static constexpr float kEnlargeScale = 1.2f;
  static constexpr float kEnlargeTime = 0.2f;

  engine::Color colorUp = engine::Color::white();
  engine::Color colorDown = engine::Color::white();
  // The image acted on instead of the one on this node (optional).
  engine::Ref<engine::Image> imageOverride;
  bool enlarge = false;
  SoundEffects tapSound = SoundEffects::None;
  // The image acted on (found on the first frame).
  engine::Ref<engine::Image> imageIcon;

  // The icon back in its released colour.
  void resetButtonColor();
  // The icon in its pressed colour.
  void manualButtonPressedColor();

  void Describe(engine::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

 private:
  void SetIconScale(engine::Vector2 scale);

  engine::Vector2 _scaledSize{1.1f, 1.1f};
  engine::Vector2 _normalSize{};
  bool _sized = false;
};
