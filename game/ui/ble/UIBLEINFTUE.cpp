/*
 * Runs a timed wait with a debris animation over it. StartCountdown starts one task that sleeps
 * for countdownTime and then sends FTUEOver, plus one self-renewing cycle for each image widget:
 * StartDebris places the picture, waits briefly, then turns and grows it, and the end of the
 * growth calls StartDebris again. The cycles have no end of their own, so OnDisable has to cancel
 * them.
 */
#include "game/ui/ble/UIBLEINFTUE.h"

#include <cmath>
#include <numbers>

#include "engine/core/Awaitables.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/tween/Tween.h"
#include "game/utils/EventManager.h"

void UIBLEINFTUE::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("countdownTime", countdownTime)("maxScaleDebris", maxScaleDebris);
  f("transformDebrisCebnter", transformDebrisCebnter)("debrisImages", debrisImages)("imagesDebris", imagesDebris);
}

void UIBLEINFTUE::StartCountdown() {
  StopAllTasks();
  StartTask(Countdown());
  for (std::size_t i = 0; i < imagesDebris.size(); ++i) {
    // The entry is added before StartDebris runs, because StartDebris stores a lifetime only where
    // index i already exists.
    _times.push_back(0);
    StartDebris(i);
  }
}

void UIBLEINFTUE::OnDisable() {
  for (auto& ref : imagesDebris) {
    if (engine::Image* image = ref.get()) {
      // The delayed start is tied to the image and the turn and growth to its node, so both are
      // cancelled.
      engine::Tween::Cancel(*image);
      engine::Tween::Cancel(image->node());
    }
  }
}

engine::Task UIBLEINFTUE::Countdown() {
  engine::Tween::CancelAll();
  co_await engine::Seconds(countdownTime);
  EventManager::instance().SendEvent(GameEventIDs::FTUEOver);
}

void UIBLEINFTUE::StartDebris(std::size_t i) {
  engine::Image* image = i < imagesDebris.size() ? imagesDebris[i].get() : nullptr;
  if (!image) return;
  const float lifetime = engine::Random::RangeFloat(DEBRIS_LIFE_MIN, DEBRIS_LIFE_MAX);
  if (i < _times.size()) _times[i] = lifetime;
  if (!debrisImages.empty()) {
    image->SetSprite(debrisImages[static_cast<std::size_t>(
        engine::Random::RangeInt(0, static_cast<int>(debrisImages.size())))]);
  }
  engine::Node& debris = image->node();
  debris.rect().localScale = {0, 0, 0};

  engine::Vector3 centre{};
  if (transformDebrisCebnter) centre = engine::RectTransform::GetLocalPosition(*transformDebrisCebnter);
  const float distance = engine::Random::RangeFloat(DEBRIS_DISTANCE_MIN, DEBRIS_DISTANCE_MAX);
  // Degrees become radians here: an angle of 90 gives pi/2, so at distance 100 the picture starts
  // 100 units above the centre.
  const float angle = engine::Random::RangeFloat(0, 360) * std::numbers::pi_v<float> / 180.0f;
  engine::RectTransform::SetLocalPosition(
      debris, {centre.x + distance * std::cos(angle), centre.y + distance * std::sin(angle), 0});

  const float delay = engine::Random::RangeFloat(DEBRIS_DELAY_MIN, DEBRIS_DELAY_MAX);
  engine::Tween::DelayedCall(*image, delay, [self = engine::Ref<UIBLEINFTUE>(this), target = engine::Ref<engine::Image>(image),
                                             i, lifetime] {
    if (!self || !target) return;
    engine::Node& node = target->node();
    engine::Tween::RotateZ(node, engine::Random::RangeFloat(0, 360), lifetime);
    const float s = self->maxScaleDebris;
    engine::Tween::Scale(node, {s, s, s}, lifetime).OnComplete([self, i] {
      if (self) self->StartDebris(i);
    });
  });
}
