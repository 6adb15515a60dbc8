#pragma once
#include "engine/assets/Sprite.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/more/FlingItem.h"

namespace engine {
class Fields;
}

// A fling item with two faces: one card in ten arrives with the rare face and a tinted glow.
class FlingCard : public FlingItem {
  DODA_DESCRIBED_COMPONENT(FlingCard)

 public:
  // In a hundred draws, how many show the rare face.
  static constexpr int RARE_IN_HUNDRED = 10;

  FlingCard() = default;

  // The glow's tint under the rare face.
  engine::Color colorRenefir{0.62f, 0.01f, 0.51f, 1};
  const engine::Sprite* spriteMortwick = nullptr;
  const engine::Sprite* spriteRenfir = nullptr;
  engine::Ref<engine::Image> imageCard;

  void Describe(engine::Fields& f) override;

 protected:
  // Draws the face of the arriving card.
  void OnRespawn() override;
};
