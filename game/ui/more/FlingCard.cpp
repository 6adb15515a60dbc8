/*
 * Redraws the card's look at each arrival; one draw settles both picture and glow, so they match.
 */
#include "game/ui/more/FlingCard.h"

#include "engine/core/Random.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

void FlingCard::Describe(engine::Fields& f) {
  FlingItem::Describe(f);
  f("colorRenefir", colorRenefir)("spriteMortwick", spriteMortwick)("spriteRenfir", spriteRenfir)("imageCard", imageCard);
}

void FlingCard::OnRespawn() {
  // The draw gives 0 to 99, and 0 to 9 are rare.
  const bool rare = engine::Random::RangeInt(0, 100) < RARE_IN_HUNDRED;
  if (imageCard) imageCard->SetSprite(rare ? spriteRenfir : spriteMortwick);
  if (imageEnergy) imageEnergy->SetColor(rare ? colorRenefir : engine::Color::white());
}
