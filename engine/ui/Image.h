#pragma once
#include "engine/assets/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

// A picture: a sprite drawn in the node's rectangle in a colour; a filled image draws only the
// `fillAmount` share of it (a bar, or a pie for radial fills).
class Image : public Graphic, public ILayoutElement {
  DODA_COMPONENT(Image)
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  // The picture (nullptr: a plain rectangle).
  const Sprite* sprite() const { return sprite_; }
  void SetSprite(const Sprite* sprite);
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  // Where the fill starts (0: left/bottom/bottom-left corner, then around clockwise) and its direction.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // The share drawn when filled, 0..1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);
  // Sizes the rectangle to the sprite's natural size.
  void SetNativeSize();
  void Describe(Fields& f) override;

  float preferredWidth() const override { return sprite_ ? sprite_->size.x : 0; }
  float preferredHeight() const override { return sprite_ ? sprite_->size.y : 0; }

 private:
  const Sprite* sprite_ = nullptr;
  float fillAmount_ = 1;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::Image::Type, {engine::Image::Type::Simple, "Simple"}, {engine::Image::Type::Sliced, "Sliced"},
                {engine::Image::Type::Tiled, "Tiled"}, {engine::Image::Type::Filled, "Filled"});

DODA_ENUM_NAMES(engine::Image::FillMethod, {engine::Image::FillMethod::Horizontal, "Horizontal"},
                {engine::Image::FillMethod::Vertical, "Vertical"}, {engine::Image::FillMethod::Radial90, "Radial90"},
                {engine::Image::FillMethod::Radial180, "Radial180"},
                {engine::Image::FillMethod::Radial360, "Radial360"});
