/*
 * Shows and hides a screen by switching its node, and moves it sideways with one tween at a time,
 * held in _slide. Switching screens pairs ShiftOut on the old one with ShiftIn on the new one,
 * both given the same direction.
 */
#include "game/ui/UIBase.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/serialization/Fields.h"
#include "engine/tween/Tween.h"
#include "game/sound/SoundManager.h"

void UIBase::Describe(engine::Fields& f) { f("disableBabble", disableBabble); }

void UIBase::PlayEffect(SoundEffects sound) {
  if (SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(sound);
}

void UIBase::Show() { node().SetActive(true); }

void UIBase::Hide() { node().SetActive(false); }

engine::RectTransform& UIBase::Rect() { return node().rect(); }

void UIBase::ShiftOut(bool left) {
  Rect();
  _slide.Cancel();
  float width = engine::RectTransform::screenSize().x;
  // On a screen 1000 units wide, a slide to the left ends at -1200.
  float to = (left ? -SLIDE_DISTANCE : SLIDE_DISTANCE) * width;
  // The screen may be destroyed during the slide, so the callback checks its reference first.
  _slide = engine::Tween::MoveX(node(), to, SLIDE_TIME).OnComplete([self = engine::Ref<UIBase>(this)] {
    if (!self) return;
    self->Hide();
    engine::Vector3 position = engine::RectTransform::GetLocalPosition(self->node());
    // Back to the centre once hidden, so that a plain Show() later finds the screen in place.
    position.x = 0;
    engine::RectTransform::SetLocalPosition(self->node(), position);
  });
}

void UIBase::ShiftIn(bool left) {
  Rect();
  _slide.Cancel();
  float width = engine::RectTransform::screenSize().x;
  engine::Vector3 position = engine::RectTransform::GetLocalPosition(node());
  position.x = (left ? SLIDE_DISTANCE : -SLIDE_DISTANCE) * width;
  position.z = 0;
  engine::RectTransform::SetLocalPosition(node(), position);
  _slide = engine::Tween::MoveX(node(), 0, SLIDE_TIME).SetEase(engine::Ease::OutSine);
}
