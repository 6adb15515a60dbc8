/*
 * Gives the status buttons their shared fields and helpers; Start drives the set-up, and the
 * subclasses call the helpers from Init and from their event handlers.
 */
#include "game/ui/bottombar/UIStatusButton.h"

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/sound/SoundManager.h"

void UIStatusButton::Describe(engine::Fields& f) {
  f("imageIcon", imageIcon)("spriteOn", spriteOn)("spriteOff", spriteOff)("button", button)("hideIfOff", hideIfOff)(
      "tapSound", tapSound);
}

// The off icon comes before Init so that a subclass can override it, as UIHeadStatus does when the
// toy is already connected.
void UIStatusButton::Start() {
  SetIcon(spriteOff);
  Init();
}

void UIStatusButton::PlayTapSound() {
  if (tapSound != SoundEffects::None && SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(tapSound);
}

void UIStatusButton::SetIcon(const engine::Sprite* sprite) {
  if (imageIcon) imageIcon->SetSprite(sprite);
}

void UIStatusButton::SetVisible(bool visible) { node().SetActive(visible); }

void UIStatusButton::LogMissingButton() const {
  engine::Debug::LogError(std::string(TypeName()) + ": no button on " + node().name());
}
