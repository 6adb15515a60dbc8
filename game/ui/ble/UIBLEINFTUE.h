#pragma once
#include <cstddef>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The first-use countdown inside the pairing screen: while the toy gets to know this phone it
// counts countdownTime seconds under a burst of debris pictures, then sends FTUEOver (the
// pairing screen searches again). Hiding it ends the countdown.
class UIBLEINFTUE : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIBLEINFTUE)

 public:
  // Shortest and longest lifetime of one debris cycle, in seconds.
  static constexpr float DEBRIS_LIFE_MIN = 1.0f;
  static constexpr float DEBRIS_LIFE_MAX = 3.0f;
  // Nearest and farthest start of a debris picture from the burst's centre.
  static constexpr float DEBRIS_DISTANCE_MIN = 90.0f;
  static constexpr float DEBRIS_DISTANCE_MAX = 160.0f;
  // Shortest and longest delay before a debris picture starts turning and growing.
  static constexpr float DEBRIS_DELAY_MIN = 0.01f;
  static constexpr float DEBRIS_DELAY_MAX = 0.02f;

  UIBLEINFTUE() = default;

  // Seconds from the start of the countdown to FTUEOver.
  float countdownTime = 13;
  // Scale a debris picture grows to over its lifetime.
  float maxScaleDebris = 0.5f;
  // The centre of the debris burst.
  engine::Ref<engine::Node> transformDebrisCebnter;
  // The pictures the debris draws from.
  std::vector<const engine::Sprite*> debrisImages;
  // The image widgets that show the debris.
  std::vector<engine::Ref<engine::Image>> imagesDebris;

  void Describe(engine::Fields& f) override;

  // Starts (or restarts) the countdown and the debris; every running tween of the app is ended.
  void StartCountdown();
  // Hidden, the debris stop too: their cycles would go on turning unseen pictures for good
  // (and keep the app from resting).
  void OnDisable() override;

  // One lifetime per debris cycle started, in seconds.
  const std::vector<float>& times() const { return _times; }

 private:
  engine::Task Countdown();
  // One debris cycle of image i; the next starts when its growth ends.
  void StartDebris(std::size_t i);

  std::vector<float> _times;
};
