/*
 * Gives a button its press feedback by recolouring and scaling one icon image. Start chooses the
 * icon and records its normal size; the pointer handlers then work from that record, and _sized
 * keeps them from scaling before it exists.
 */
#include "game/ui/UIKvButton.h"

#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "game/sound/SoundManager.h"

void UIKvButton::Describe(engine::Fields& f) {
  f("colorUp", colorUp)("colorDown", colorDown)("imageOverride", imageOverride)("enlarge", enlarge);
  f("tapSound", tapSound)("imageIcon", imageIcon);
}

void UIKvButton::Start() {
  imageIcon = imageOverride ? imageOverride.get() : node().GetComponent<engine::Image>();
  if (engine::Image* icon = imageIcon.get()) {
    const engine::Vector3& scale = icon->node().rect().localScale;
    _normalSize = {scale.x, scale.y};
    // An icon authored at scale 0.5 grows to 0.6, since the factor applies to its own size.
    _scaledSize = _normalSize * kEnlargeScale;
    _sized = true;
  }
}

// The depth scale is left as it is: a flat scale of 0 there would make the icon's transform
// impossible to invert for hit tests.
void UIKvButton::SetIconScale(engine::Vector2 scale) {
  // The caller must have checked that imageIcon is set.
  engine::Vector3& s = imageIcon->node().rect().localScale;
  s = {scale.x, scale.y, s.z};
}

// Restores the size of an icon whose node was switched off while enlarged.
void UIKvButton::OnEnable() {
  // Before the first frame the normal size is not known yet.
  if (imageIcon && _sized) SetIconScale(_normalSize);
}

void UIKvButton::OnPointerDown(engine::PointerEventData&) {
  engine::Image* icon = imageIcon.get();
  if (!icon) return;
  icon->SetColor(colorDown);
  if (enlarge && _sized) {
    if (engine::TweenManager* tweens = engine::TweenManager::current()) {
      // Ends a tween still running on the icon, so that two do not set its scale at once.
      tweens->Cancel(icon->node());
      float z = icon->node().rect().localScale.z;
      tweens->Scale(icon->node(), {_scaledSize.x, _scaledSize.y, z}, kEnlargeTime);
    }
  }
}

void UIKvButton::OnPointerUp(engine::PointerEventData&) {
  engine::Image* icon = imageIcon.get();
  if (icon) {
    icon->SetColor(colorUp);
    if (enlarge && _sized) {
      // The growing tween has to stop first, or its next step would overwrite the normal size.
      if (engine::TweenManager* tweens = engine::TweenManager::current()) tweens->Cancel(icon->node());
      SetIconScale(_normalSize);
    }
  }
  // The sound does not depend on the icon, so a button without one still plays it.
  if (tapSound != SoundEffects::None && SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(tapSound);
}

void UIKvButton::resetButtonColor() {
  if (imageIcon) imageIcon->SetColor(colorUp);
}

void UIKvButton::manualButtonPressedColor() {
  if (imageIcon) imageIcon->SetColor(colorDown);
}
