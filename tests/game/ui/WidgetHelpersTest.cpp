/*
 * Checks small widget helpers by pressing pointers, calling their methods and running frames, then
 * reading colours, scales, active flags and animator values. Nodes are built in code on the shared
 * UI fixture, with a tween manager added for the button that grows. Fields are mostly set before
 * the first frame, because that is when the helpers pick up or apply their starting state.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "game/ui/AnimCartHead.h"
#include "game/ui/AnimJiggler.h"
#include "game/ui/KvDropdown.h"
#include "game/ui/UIKvButton.h"
#include "game/ui/UIKvSpriteShowButton.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;

class WidgetHelpersTest : public engine::test::UiFixture {
 public:
  WidgetHelpersTest() : tweens(engine) {}
  engine::TweenManager tweens;
};

TEST_F(WidgetHelpersTest, AnEnlargingButtonGrowsWhilePressedAndSnapsBackOnRelease) {
  Node* buttonNode = Box("Button", {0, 0}, {200, 100});
  auto* image = buttonNode->AddComponent<engine::Image>();
  buttonNode->AddComponent<engine::Button>();
  auto* kv = buttonNode->AddComponent<UIKvButton>();
  kv->enlarge = true;
  kv->colorDown = {0.5f, 0.5f, 0.5f, 1};
  // imageIcon was left unset; the first frame fills it in from the button's own node.
  engine.RunFrame();
  ASSERT_EQ(kv->imageIcon.get(), image) << "the image on the button's node";

  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  EXPECT_EQ(image->color(), kv->colorDown);
  // About halfway through the growth, so the scale must lie strictly between 1 and 1.2.
  engine.RunFor(0.1);
  float half = buttonNode->rect().localScale.x;
  EXPECT_GT(half, 1.0f);
  EXPECT_LT(half, 1.2f);
  // Brings the time since the press to about 0.27 seconds, past the end of the growth, where the
  // scale must rest at exactly 1.2.
  engine.RunFor(0.15);
  EXPECT_FLOAT_EQ(buttonNode->rect().localScale.x, 1.2f) << "1.2 times after 0.2 seconds";
  EXPECT_FLOAT_EQ(buttonNode->rect().localScale.y, 1.2f);

  events.PointerUp(0, At(0, 0));
  engine.RunFrame();
  EXPECT_EQ(image->color(), kv->colorUp);
  EXPECT_EQ(buttonNode->rect().localScale, (engine::Vector3{1, 1, 1})) << "back at once";

  // These two calls change the colour at once, with no pointer event or frame in between.
  kv->manualButtonPressedColor();
  EXPECT_EQ(image->color(), kv->colorDown);
  kv->resetButtonColor();
  EXPECT_EQ(image->color(), kv->colorUp);
}

TEST_F(WidgetHelpersTest, ASpriteShowButtonShowsItsImageOnlyWhilePressed) {
  Node* buttonNode = Box("Button", {0, 0}, {200, 100});
  buttonNode->AddComponent<engine::Image>();
  Node* glow = Box("Glow", {0, 0}, {200, 100}, buttonNode);
  auto* show = buttonNode->AddComponent<UIKvSpriteShowButton>();
  show->imageToShow = glow->AddComponent<engine::Image>();
  engine.RunFrame();
  EXPECT_FALSE(glow->activeSelf());
  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  EXPECT_TRUE(glow->activeSelf());
  events.PointerUp(0, At(0, 0));
  engine.RunFrame();
  EXPECT_FALSE(glow->activeSelf());
}

TEST_F(WidgetHelpersTest, AKvDropdownShowsItsOverlayExactlyWhileOff) {
  Node* dropdownNode = Box("Dropdown", {0, 0}, {200, 50});
  auto* kv = dropdownNode->AddComponent<KvDropdown>();
  kv->dropdown = dropdownNode->AddComponent<engine::Dropdown>();
  kv->imageDisabledOverlay = Box("Overlay", {0, 0}, {200, 50}, dropdownNode)->AddComponent<engine::Image>();
  // Covers both directions of the change, with no frame run between setting and checking.
  for (bool on : {false, true, false}) {
    kv->SetInteractable(on);
    EXPECT_EQ(kv->dropdown->interactable, on);
    EXPECT_EQ(kv->imageDisabledOverlay->node().activeSelf(), !on);
  }
  kv->imageDisabledOverlay = nullptr;
  kv->SetInteractable(true);
  EXPECT_TRUE(kv->dropdown->interactable) << "the overlay is optional";
}

TEST_F(WidgetHelpersTest, TheCartHeadBlinksAtRandomIntervalsWithinItsBounds) {
  // A fixed seed gives the same gaps on every run.
  engine::Random::InitState(7);
  Node* head = Box("Head", {0, 0}, {10, 10});
  auto* animator = head->AddComponent<engine::Animator>();
  auto* blinker = head->AddComponent<AnimCartHead>();
  engine.RunFrame();
  EXPECT_EQ(animator->TriggerCount("blink"), 1) << "a blink on the first frame";
  for (int i = 0; i < 20; ++i) {
    double gap = blinker->nextBlinkTime() - blinker->lastBlinkTime();
    EXPECT_GE(gap, 1.0);
    EXPECT_LE(gap, 3.0);
    // Copied before the loop below, because the blink itself sets a new nextBlinkTime.
    double due = blinker->nextBlinkTime();
    while (engine::Time::time() < due) engine.RunFrame();
    // The first frame already gave one blink, so round i = 0 ends with 2 and the last round, i =
    // 19, with 21.
    EXPECT_EQ(animator->TriggerCount("blink"), i + 2) << "the first frame at or past the due time blinks";
  }
}

TEST_F(WidgetHelpersTest, TheJigglerHandsItsValuesToTheDriverEveryFrame) {
  Node* body = Box("Body", {0, 0}, {10, 10});
  auto* animator = body->AddComponent<engine::Animator>();
  auto* jiggler = body->AddComponent<AnimJiggler>();
  jiggler->offset = 0.25f;
  engine.RunFrame();
  EXPECT_FLOAT_EQ(animator->GetFloat("offset"), 0.25f);
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 1);
  // Changed after the first frame, so the new value only arrives if it is passed on again and not
  // just at the start.
  jiggler->speed = 2;
  engine.RunFrame();
  EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 2);
}

}  // namespace
