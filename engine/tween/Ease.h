#pragma once
#include <cstdint>

#include "engine/serialization/EnumTraits.h"

namespace engine {

// The easing curves of tweens: how the share of the way covered grows with the share of the
// time passed. In* start slowly, Out* end slowly, InOut* do both; Back overshoots, Elastic
// springs past the end and back, Bounce bounces at the end, Spring overshoots once and settles.
enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Spring,
};

// The eased share for a share of time t in 0..1 (0 at 0 and 1 at 1 for every curve).
float EaseValue(Ease ease, float t);

}  // namespace engine

DODA_ENUM_NAMES(engine::Ease, {engine::Ease::Linear, "Linear"}, {engine::Ease::InSine, "InSine"},
                {engine::Ease::OutSine, "OutSine"}, {engine::Ease::InOutSine, "InOutSine"},
                {engine::Ease::InQuad, "InQuad"}, {engine::Ease::OutQuad, "OutQuad"},
                {engine::Ease::InOutQuad, "InOutQuad"}, {engine::Ease::InCubic, "InCubic"},
                {engine::Ease::OutCubic, "OutCubic"}, {engine::Ease::InOutCubic, "InOutCubic"},
                {engine::Ease::InQuart, "InQuart"}, {engine::Ease::OutQuart, "OutQuart"},
                {engine::Ease::InOutQuart, "InOutQuart"}, {engine::Ease::InQuint, "InQuint"},
                {engine::Ease::OutQuint, "OutQuint"}, {engine::Ease::InOutQuint, "InOutQuint"},
                {engine::Ease::InExpo, "InExpo"}, {engine::Ease::OutExpo, "OutExpo"},
                {engine::Ease::InOutExpo, "InOutExpo"}, {engine::Ease::InCirc, "InCirc"},
                {engine::Ease::OutCirc, "OutCirc"}, {engine::Ease::InOutCirc, "InOutCirc"},
                {engine::Ease::InBack, "InBack"}, {engine::Ease::OutBack, "OutBack"},
                {engine::Ease::InOutBack, "InOutBack"}, {engine::Ease::InElastic, "InElastic"},
                {engine::Ease::OutElastic, "OutElastic"}, {engine::Ease::InOutElastic, "InOutElastic"},
                {engine::Ease::InBounce, "InBounce"}, {engine::Ease::OutBounce, "OutBounce"},
                {engine::Ease::InOutBounce, "InOutBounce"}, {engine::Ease::Spring, "Spring"});
