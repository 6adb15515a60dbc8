#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "game/ui/more/FlingCard.h"
#include "game/ui/more/FlingItem.h"
#include "game/ui/more/UIMoreActivity.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The flick speed from the oldest sample: (release height - its height) / (now - its time) x 0.55,
// and no flight at 50 pixels or less, downwards, or with no time to measure over.
TEST(FlingItemVelocity, FromTheOldestSample) {
  struct Case {
    const char* name;
    std::vector<FlingItemTimeEntry> samples;
    float releaseY;
    float now;
    std::optional<float> velocity;
  };
  const std::vector<Case> cases = {
      {"300 pixels in 0.2 s", {{100, 1.0f}, {250, 1.1f}}, 400, 1.2f, 825.0f},
      {"the oldest sample counts, not the latest", {{100, 1.0f}, {390, 1.19f}}, 400, 1.2f, 825.0f},
      {"just over 50 pixels", {{100, 2.0f}}, 151, 2.1f, 51 / 0.1f * 0.55f},
      {"50 pixels", {{100, 2.0f}}, 150, 2.5f, std::nullopt},
      {"downwards", {{400, 2.0f}}, 100, 2.2f, std::nullopt},
      {"no samples", {}, 400, 1.0f, std::nullopt},
      {"no time", {{100, 3.0f}}, 400, 3.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<float> v = FlingItem::FlingVelocity(c.samples, c.releaseY, c.now);
    ASSERT_EQ(v.has_value(), c.velocity.has_value());
    if (v) {
      EXPECT_NEAR(*v, *c.velocity, 0.01f);
    }
  }
  EXPECT_NEAR(FlingItem::FlightTime(825), 0.65f, 0.005f);
}

// The fling game in the real main scene, driven through the event system as fingers would.
class FlingGameTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    Launch();
    ui()->GotoSubMenu(SubMenus::Activites);
    engine->RunFor(0.5);
    game = dynamic_cast<UIMoreActivity*>(&Screen(SubMenus::Activites));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->flingItems.size(), 4u);
  }

  FlingItem& Choose(int i) {
    game->ChooseFling(i);
    engine->RunFor(0.6);  // the arrival
    return *game->flingItems[static_cast<std::size_t>(i)];
  }
  // A finger on the item moved up by `dy` pixels over `moveFrames` frames, then held still for
  // `holdFrames` frames and lifted.
  void Flick(FlingItem& item, float dy, int moveFrames, int holdFrames) {
    engine::EventSystem* input = engine::EventSystem::current();
    const engine::Vector2 at = engine::RectTransform::GetScreenCenter(item.node());
    input->PointerDown(0, at);
    engine->RunFrame();
    for (int f = 1; f <= moveFrames; ++f) {
      input->PointerMove(0, {at.x, at.y + dy * static_cast<float>(f) / static_cast<float>(moveFrames)});
      engine->RunFrame();
    }
    engine->RunFrames(holdFrames);
    input->PointerUp(0, {at.x, at.y + dy});
    engine->RunFrame();
  }
  float Y(const FlingItem& item) const { return item.node().rect().anchoredPosition.y; }

  UIMoreActivity* game = nullptr;
};

// Only the last 20 samples count: a fast push that then rests for 25 frames before the finger
// lifts does not fly, and the item stays where the finger let go; the same push lifted at once
// flies, hits (the hit shows on the head for a moment) and a new one arrives and rests.
TEST_F(FlingGameTest, OnlyTheLastTwentySamplesCount) {
  FlingItem& pie = Choose(0);
  EXPECT_FLOAT_EQ(Y(pie), FlingItem::flingStart);
  Flick(pie, 300, 5, 25);
  EXPECT_FALSE(pie.isFlinging());
  EXPECT_GT(Y(pie), FlingItem::flingStart + 100);

  engine->RunFrames(2);
  Flick(pie, 300, 5, 0);
  EXPECT_TRUE(pie.isFlinging());
  EXPECT_GT(pie.velocity(), 1000.0f);
  engine->RunFor(FlingItem::FlightTime(pie.velocity()) + 0.05);
  EXPECT_EQ(pie.currentHitLine(), 1);
  ASSERT_TRUE(pie.hitEffect);
  EXPECT_TRUE(pie.hitEffect->activeSelf()) << "the hit shows on the head";
  EXPECT_TRUE(pie.isFlinging()) << "a new pie arrives";
  engine->RunFor(FlingItem::SPAWN_TIME + 0.1);
  EXPECT_FALSE(pie.isFlinging());
  EXPECT_FLOAT_EQ(Y(pie), FlingItem::flingStart);
  EXPECT_FALSE(pie.hitEffect->activeSelf());
}

// Choosing an item shows it alone, hides the header for the instruction and tucks the chooser
// away; back returns to the chooser with every item hidden.
TEST_F(FlingGameTest, ChooserAndBack) {
  Choose(1);
  Choose(3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(game->flingItems[static_cast<std::size_t>(i)]->node().activeSelf(), i == 3) << i;
  EXPECT_TRUE(game->inFling());
  EXPECT_FLOAT_EQ(game->panelSelections->rect().anchoredPosition.x, UIMoreActivity::PANEL_AWAY_X);
  EXPECT_FALSE(game->textHeader->node().activeSelf());
  EXPECT_TRUE(game->textFlightInstruct->node().activeSelf());
  game->buttonBack->Press();
  engine->RunFor(0.3);
  EXPECT_FALSE(game->inFling());
  EXPECT_EQ(ui()->currentMenu(), SubMenus::Activites);
  EXPECT_FLOAT_EQ(game->panelSelections->rect().anchoredPosition.x, UIMoreActivity::PANEL_SHOWN_X);
  for (const auto& item : game->flingItems) EXPECT_FALSE(item->node().activeSelf());
  game->buttonBack->Press();
  EXPECT_EQ(ui()->currentMenu(), SubMenus::More);
}

// The card shows its rare face on about one arrival in ten, with the glow tinted; the common
// face has a white glow.
TEST_F(FlingGameTest, TheCardsRareFaceComesOnceInTen) {
  auto* card = dynamic_cast<FlingCard*>(&Choose(3));
  ASSERT_NE(card, nullptr);
  int rare = 0;
  const int arrivals = 400;
  for (int i = 0; i < arrivals; ++i) {
    card->node().SetActive(false);
    card->node().SetActive(true);
    const bool isRare = card->imageCard->sprite() == card->spriteRenfir;
    EXPECT_EQ(card->imageEnergy->color(), isRare ? card->colorRenefir : engine::Color::white());
    rare += isRare ? 1 : 0;
  }
  EXPECT_GT(rare, arrivals / 20);
  EXPECT_LT(rare, arrivals / 5);
}

}  // namespace
