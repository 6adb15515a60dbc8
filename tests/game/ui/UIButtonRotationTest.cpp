/*
 * Drives a rotary picture menu through a simulated UI and checks its slides, timer, arrow keys,
 * swipes and taps. Each test calls Open() to fill and activate the menu, then sends input or calls
 * Scroll() and advances the clock. An accepted slide changes currentPanel() at once, but the panel
 * itself shows the new picture and label when the slide has ended, and requests made in between
 * are dropped. Tests therefore let at least 0.55 s pass after a slide starts before they expect
 * another one to be accepted.
 */
#include "game/ui/UIButtonRotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/UIListController.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;

// A 600 x 400 rotary menu at the screen centre with four panels (three labels) and its dots.
class RotationTest : public engine::test::UiFixture {
 public:
  // The menu node stays inactive while its component is attached and wired, so Open() can add the
  // panels and labels before the menu is first activated.
  RotationTest() : tweens(engine) {
    for (int i = 0; i < 4; ++i) sprites[i].name = "Panel" + std::to_string(i);
    empty.name = "Empty";
    menuNode = Box("Rotation", {0, 0}, {600, 400});
    menuNode->SetActive(false);
    Node* panel = Box("Panel", {0, 0}, {600, 400}, menuNode);
    background = panel->AddComponent<engine::Image>();
    label = Box("Label", {0, -150}, {600, 50}, panel)->AddComponent<engine::Text>();
    Node* dots = Box("Dots", {0, -250}, {200, 20}, menuNode);
    Box("Dot", {0, 0}, {20, 20}, dots)->AddComponent<engine::Image>();
    indicator = dots->AddComponent<UIListController>();
    menu = menuNode->AddComponent<UIButtonRotation>();
    menu->imageBackground = background;
    menu->textLabel = label;
    menu->listSelectorIndicator = indicator;
    menu->emptyListImage = &empty;
    menu->callback = [this](int panelIndex) { taps.push_back(panelIndex); };
  }
  // Panels are appended, so a test calls this once. The default four panels get three labels,
  // which leaves panel 3 without one; Open(0) still sets the labels but gives the menu no panel to
  // show.
  void Open(int panels = 4) {
    for (int i = 0; i < panels; ++i) menu->panels.push_back(&sprites[i]);
    menu->labels = {"A", "B", "C"};
    menuNode->SetActive(true);
    engine.RunFrame();
  }
  std::vector<engine::Color> Dots() const {
    std::vector<engine::Color> out;
    for (int i = 0; i < indicator->Count(); ++i) out.push_back(indicator->GetMarker<engine::Image>(i)->color());
    return out;
  }
  // Runs frames until the menu's panel changes or `seconds` pass; the time it took.
  double UntilSlide(double seconds) {
    // A slide is recognised by the change of panel, which comes at its start, so the result is the
    // wait before the slide and leaves out the slide's own duration.
    int start = menu->currentPanel();
    double t0 = engine.unscaledTime();
    while (engine.unscaledTime() - t0 < seconds) {
      engine.RunFrame();
      if (menu->currentPanel() != start) return engine.unscaledTime() - t0;
    }
    // -1 is far from the waits the callers expect, so a slide that never comes fails their
    // EXPECT_NEAR.
    return -1;
  }

  engine::TweenManager tweens;
  engine::Sprite sprites[4];
  engine::Sprite empty;
  Node* menuNode;
  engine::Image* background;
  engine::Text* label;
  UIListController* indicator;
  UIButtonRotation* menu;
  std::vector<int> taps;
};

TEST_F(RotationTest, SlidesWrapRoundAndDropRequestsWhileRunning) {
  Open();
  ASSERT_NE(menu->scrollImage(), nullptr);
  EXPECT_EQ(menu->scrollImage()->node().name(), "Image_Scroll");
  EXPECT_FALSE(menu->scrollImage()->node().activeSelf());
  EXPECT_EQ(background->sprite(), &sprites[0]);
  EXPECT_EQ(label->text(), "A");
  EXPECT_EQ(indicator->Count(), 4);

  // Panel 3 is the last of four, so one step forward has to wrap: 3 + 1 = 4 becomes 0.
  menu->SetCurrentPanel(3);
  menu->Refresh();
  menu->Scroll(1);
  EXPECT_EQ(menu->currentPanel(), 0) << "past the last comes the first";
  EXPECT_TRUE(menu->inScroll());
  EXPECT_TRUE(menu->scrollImage()->node().activeSelf());
  EXPECT_FLOAT_EQ(menu->scrollImage()->node().rect().anchoredPosition.x, 600) << "it comes in from the right";
  EXPECT_EQ(Dots(), (std::vector<engine::Color>{engine::Color::white(), engine::Color::black(), engine::Color::black(),
                                                engine::Color::black()}))
      << "the dots change at once";
  menu->Scroll(1);
  EXPECT_EQ(menu->currentPanel(), 0) << "dropped during the slide";

  // 0.3 s falls inside the slide; the further 0.25 s, 0.55 s in all, lies past its end.
  engine.RunFor(0.3);
  EXPECT_LT(background->node().rect().anchoredPosition.x, 0) << "the outgoing panel leaves to the left";
  engine.RunFor(0.25);
  EXPECT_FALSE(menu->inScroll());
  EXPECT_FALSE(menu->scrollImage()->node().activeSelf());
  EXPECT_EQ(background->sprite(), &sprites[0]);
  EXPECT_FLOAT_EQ(background->node().rect().anchoredPosition.x, 0);
  EXPECT_EQ(label->text(), "A");

  menu->Scroll(-1);
  EXPECT_EQ(menu->currentPanel(), 3) << "before the first comes the last";
  EXPECT_FLOAT_EQ(menu->scrollImage()->node().rect().anchoredPosition.x, -600);
  engine.RunFor(0.55);
  EXPECT_EQ(background->sprite(), &sprites[3]);
  EXPECT_EQ(label->text(), "A") << "a panel without a label keeps the one shown";
}

// The two tweens of a slide step in the order of their pool slots, which depends on the
// tweens that ran before. Either way the panel ends back in its place with the new picture
// and label, and the incoming image is hidden.
TEST_F(RotationTest, ASlideEndsWithThePanelInPlaceWhicheverTweenStepsLast) {
  Open();
  for (bool incomingFirst : {false, true}) {
    SCOPED_TRACE(incomingFirst ? "the incoming tween in the earlier slot" : "the outgoing tween in the earlier slot");
    // Freed slots are taken back last freed first: the slide's first tween (the outgoing one)
    // gets the slot freed last. The slot is the low half of a tween's id.
    engine::TweenHandle a = tweens.DelayedCall(*canvas, 60, [] {});
    engine::TweenHandle b = tweens.DelayedCall(*canvas, 60, [] {});
    auto slot = [](const engine::TweenHandle& h) { return h.id() & 0xFFFFFFFFu; };
    engine::TweenHandle& low = slot(a) < slot(b) ? a : b;
    // With incomingFirst true, low is cancelled before high, so high is freed last: the outgoing
    // tween takes high and the incoming one takes low, the earlier slot. With false the roles are
    // swapped. Both names are references, so cancelling through them cancels a and b themselves.
    engine::TweenHandle& high = slot(a) < slot(b) ? b : a;
    (incomingFirst ? low : high).Cancel();
    (incomingFirst ? high : low).Cancel();
    // The two passes go from panel 0 to 1 and from 1 to 2, so next stays within the three labels
    // read below.
    const int next = (menu->currentPanel() + 1) % 4;
    menu->Scroll(1);
    engine.RunFor(0.6);
    EXPECT_FALSE(menu->inScroll());
    EXPECT_FLOAT_EQ(background->node().rect().anchoredPosition.x, 0) << "the panel is back in its place";
    EXPECT_EQ(background->sprite(), &sprites[next]);
    EXPECT_EQ(label->text(), menu->labels[static_cast<std::size_t>(next)]);
    EXPECT_TRUE(label->node().activeInHierarchy());
    EXPECT_FALSE(menu->scrollImage()->node().activeSelf());
  }
}

TEST_F(RotationTest, TheTimerSlidesEveryAutoScrollTimeAndTheArrowKeysSlideAtOnce) {
  Open();
  EXPECT_NEAR(UntilSlide(5), 3, 0.05);
  EXPECT_EQ(menu->currentPanel(), 1);
  // The previous call returned as its slide began, so a second wait of 3 s shows that the timer
  // keeps counting during a slide: the period runs from start to start.
  EXPECT_NEAR(UntilSlide(5), 3, 0.05);
  events.KeyDown("Left");
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 2) << "dropped while the timer's slide runs";
  // The waits between the key presses let each slide end, yet add up to about 1.2 s, too short for
  // the 3 s timer to slide in between.
  engine.RunFor(0.6);
  events.KeyDown("Left");
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 1);
  engine.RunFor(0.6);
  events.KeyDown("Right");
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 2);
}

TEST_F(RotationTest, ASwipeSlidesOncePerPressHoldsTheTimerOffAndReportsNoTap) {
  Open();
  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  // The finger is still down when the panel changes: a swipe acts on the movement, without waiting
  // for the release.
  events.PointerMove(0, At(-11, 0));
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 1) << "11 px to the left: the next panel";
  EXPECT_FLOAT_EQ(menu->updateTime(), -7);
  engine.RunFor(0.6);
  // The first slide is over by now, so a new request would be accepted. The panel stays at 1
  // because this press has already used its slide, not because a slide is running.
  events.PointerMove(0, At(-80, 0));
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 1) << "one slide per press";
  events.PointerUp(0, At(-80, 0));
  engine.RunFrame();
  EXPECT_TRUE(taps.empty()) << "a tap after a swipe in the same press reports nothing";

  // The next automatic slide comes 7 + 3 seconds after the swipe.
  EXPECT_NEAR(UntilSlide(12) + 0.6 + 3.0 / 60, 10, 0.05);
  ASSERT_EQ(menu->currentPanel(), 2);

  // The automatic slide has just begun; without this wait the swipe below would be dropped.
  engine.RunFor(0.6);
  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  events.PointerMove(0, At(30, 0));
  engine.RunFrame();
  EXPECT_EQ(menu->currentPanel(), 1) << "a swipe to the right goes back";
}

TEST_F(RotationTest, APlainTapReportsThePanelOnShow) {
  Open();
  // Moving to panel 1 first makes the reported index differ from the starting value 0.
  menu->Scroll(1);
  engine.RunFor(0.6);
  Tap(At(0, 0));
  EXPECT_EQ(taps, std::vector<int>{1});
}

TEST_F(RotationTest, WithoutPanelsItShowsTheEmptyPictureIgnoresScrollsAndReportsNoTap) {
  Open(0);
  EXPECT_EQ(background->sprite(), &empty);
  EXPECT_EQ(indicator->Count(), 0);
  menu->Scroll(1);
  EXPECT_FALSE(menu->inScroll());
  // Four seconds go past the 3 s at which the timer would slide, so the automatic path is covered
  // as well as the direct Scroll() call.
  engine.RunFor(4);
  EXPECT_EQ(menu->currentPanel(), 0);
  // currentPanel() is 0 here, which is no valid index into an empty list, so the callback must not
  // be given it.
  Tap(At(0, 0));
  EXPECT_TRUE(taps.empty());
}

}  // namespace
