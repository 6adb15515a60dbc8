/*
 * Runs the main scene for one frame and checks that the mode, in-progress and detail screens sit
 * in their menu slots with their references filled in. Each screen is fetched by slot and cast to
 * its class, and the test stops there if the cast fails, since the checks after it read through
 * that pointer.
 */
#include <gtest/gtest.h>

#include "game/ui/do/UIMode.h"
#include "game/ui/do/UIPrankDetail.h"
#include "game/ui/do/UIPrankInProgress.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

using PrankScreensSceneTest = MainSceneFixture;

// The main scene places the three screens in their slots with every field the code reads set.
TEST_F(PrankScreensSceneTest, SlotsHoldTheScreensWithTheirFields) {
  engine->RunFrame();
  ASSERT_NE(ui(), nullptr);

  // The cast gives null both for an empty slot and for a slot holding another kind of screen, so
  // the assertion below covers both cases.
  auto* mode = dynamic_cast<UIMode*>(ui()->GetSubMenu(SubMenus::Mode));
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->textTitle && mode->textDesc && mode->textOn && mode->textOff && mode->buttonHome &&
              mode->toggleOn && mode->toggleOff && mode->imageMode);
  EXPECT_TRUE(mode->spriteNightMode && mode->spritePartyMode);
  // Two set fields could still point at one picture, which the check above would let through.
  EXPECT_NE(mode->spriteNightMode, mode->spritePartyMode);
  EXPECT_TRUE(mode->toggleOff->isOn());
  EXPECT_FALSE(mode->toggleOn->isOn());
  // Comparing the groups shows that both toggles belong to the same one, or that neither has any.
  EXPECT_EQ(mode->toggleOn->group(), mode->toggleOff->group());

  auto* inProgress = dynamic_cast<UIPrankInProgress*>(ui()->GetSubMenu(SubMenus::PrankInProgress));
  ASSERT_NE(inProgress, nullptr);
  EXPECT_TRUE(inProgress->buttonCancelPrank && inProgress->textMessage && inProgress->textCancelButton);

  auto* detail = dynamic_cast<UIPrankDetail*>(ui()->GetSubMenu(SubMenus::PrankDetail));
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->buttonBack && detail->textHeader && detail->dropdownWhen && detail->textWhen &&
              detail->dropdownSay && detail->textSay && detail->dropdownRepeat && detail->buttonTest &&
              detail->buttonReset && detail->imagePreview && detail->toggleActive && detail->textCopy);
  EXPECT_EQ(detail->spritesCustomPrankPreviews.size(), 3u);
  for (const engine::Sprite* picture : detail->spritesCustomPrankPreviews) EXPECT_NE(picture, nullptr);
  for (auto* dropdown : {detail->dropdownWhen.get(), detail->dropdownSay.get(), detail->dropdownRepeat.get()}) {
    EXPECT_TRUE(dropdown->templateNode && dropdown->captionText && dropdown->itemText);
  }
}

}  // namespace
