/*
 * Feeds pointer, touch and key input into an engine and checks which node receives which event,
 * and in what order. The tests that deliver events build boxes with handlers through the shared
 * fixture, queue input on the event system, run a frame so that it is processed, and then compare
 * a click counter or a log of "node.Event" lines. Hit testing is checked apart from that, by
 * asking Raycast directly which node lies under a point. The last test polls the static touch and
 * key state, which changes from frame to frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Log = std::vector<std::string>;

// Handles every pointer event and writes "node.Event" lines.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // The log is borrowed, so it must be alive whenever an event is delivered. The tests pass the
  // fixture's log to each recorder, which puts the lines of several nodes into one sequence and
  // lets a test check the order between nodes.
  explicit Recorder(Log* log) : log_(log) {}
  void OnPointerDown(PointerEventData&) override { Write("Down"); }
  void OnPointerUp(PointerEventData&) override { Write("Up"); }
  void OnPointerClick(PointerEventData&) override { Write("Click"); }
  void OnBeginDrag(PointerEventData&) override { Write("BeginDrag"); }
  void OnDrag(PointerEventData&) override { Write("Drag"); }
  void OnEndDrag(PointerEventData&) override { Write("EndDrag"); }
  void OnDrop(PointerEventData&) override { Write("Drop"); }

 private:
  // Drops a "Drag" line when the last line is already the same node's "Drag", so a drag spread
  // over three moves logs "Target.Drag" once and the expected logs do not depend on the number of
  // steps. A line from another node or of another kind in between ends the merging.
  void Write(const char* what) {
    if (log_->empty() || log_->back() != node().name() + ".Drag" || std::string(what) != "Drag") {
      log_->push_back(node().name() + "." + what);
    }
  }
  Log* log_;
};

class EventSystemTest : public UiFixture {
 protected:
  Node* ImageBox(std::string name, Vector2 center, Vector2 size, Node* parent = nullptr) {
    Node* n = Box(std::move(name), center, size, parent);
    n->AddComponent<Image>();
    return n;
  }
  // Turns a miss, which Raycast reports as null, into "(none)", so that hits and misses can be
  // compared as names in one table.
  std::string HitAt(Vector2 p) {
    Node* n = events.Raycast(p);
    return n ? n->name() : "(none)";
  }
  Log log;
};

TEST_F(EventSystemTest, HitTestFindsTheTopMostVisibleTarget) {
  // Back covers -200 to 200 on both axes and Front -100 to 100. Creation order is sibling order
  // here, so each later box lies over the earlier ones; Hidden, Ghost and Bare would cover every
  // point tested if they counted as targets.
  Node* back = ImageBox("Back", {0, 0}, {400, 400});
  ImageBox("BackChild", {150, 150}, {100, 100}, back);
  ImageBox("Front", {0, 0}, {200, 200});
  ImageBox("Hidden", {0, 0}, {1000, 1000})->SetActive(false);
  ImageBox("Ghost", {0, 0}, {1000, 1000})->GetComponent<Image>()->raycastTarget = false;
  Box("Bare", {0, 0}, {1000, 1000});
  Box("HandlerOnly", {-180, -180}, {40, 40})->AddComponent<Recorder>(&log);
  Node* off = ImageBox("DisabledImage", {180, -180}, {40, 40});
  off->GetComponent<Image>()->SetEnabled(false);

  struct Case {
    Vector2 point;
    std::string hit;
  };
  // The point (120, 0) is right of Front's edge at 100 and below BackChild, which starts at y 100,
  // so Back is left. The point (300, 0) is past Back's edge at 200.
  const std::vector<Case> cases = {
      {At(0, 0), "Front"},              // the later sibling is drawn on top
      {At(150, 150), "BackChild"},      // a child is drawn over its parent
      {At(120, 0), "Back"},             // outside Front, inside Back
      {At(-180, -180), "HandlerOnly"},  // a handler makes a node a target without a graphic
      {At(180, -180), "Back"},          // a disabled image is not a target
      {At(300, 0), "(none)"},           // only the ghost, the bare node and the hidden one are here
  };
  for (const Case& c : cases) EXPECT_EQ(HitAt(c.point), c.hit) << c.point.x << "," << c.point.y;

  // Turned a quarter about z, a tall thin box covers a wide strip; turned about x it is edge-on.
  Node* turned = Box("Turned", {0, 0}, {0, 0});
  // Bar is 40 wide and 500 tall. Turned a quarter about z it spans x -250 to 250 but y only -20 to
  // 20, so it is hit at (200, 0) and missed at (0, 150), where Front has ended too and Back
  // answers.
  ImageBox("Bar", {0, 0}, {40, 500}, turned);
  turned->rect().localEulerAngles = {0, 0, 90};
  EXPECT_EQ(HitAt(At(200, 0)), "Bar");
  EXPECT_EQ(HitAt(At(0, 150)), "Back");
  turned->rect().localEulerAngles = {90, 0, 0};
  EXPECT_EQ(HitAt(At(0, 0)), "Front") << "an edge-on widget takes no hits";
  turned->rect().localEulerAngles = {0, 180, 0};
  EXPECT_EQ(HitAt(At(0, 200)), "Bar") << "seen from behind it is still there";
  // Bar would otherwise still cover the centre and be found in place of Front in the last check.
  turned->SetActive(false);

  // Another canvas sorted above wins even though it comes first in the scene.
  Node* overlay = engine.CreateNode("Overlay");
  overlay->SetSiblingIndex(0);
  overlay->AddComponent<Canvas>()->sortingOrder = 1;
  ImageBox("Popup", {0, 0}, {50, 50}, overlay);
  engine.RunFrame();
  EXPECT_EQ(HitAt(At(0, 0)), "Popup");
  // The changed order counts for the very next raycast, with no frame run in between.
  overlay->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(HitAt(At(0, 0)), "Front");
}

TEST_F(EventSystemTest, AButtonIsClickedOnlyWhenNothingBlocksItAndItIsInteractable) {
  // One counter runs through the whole test. After the single good click it has to stay at 1, so
  // any tap that gets through by mistake shows up in the check right after it.
  Node* b = ImageBox("Button", {0, 0}, {200, 100});
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The label covers the whole button and is its child, so a tap at the centre lands on the label
  // first. The click can reach the button only by passing from the label to its parent.
  Node* label = Box("Label", {0, 0}, {200, 100}, b);
  label->AddComponent<Text>()->SetText("OK");
  Node* blocker = ImageBox("Blocker", {0, 0}, {1080, 1920});

  Tap(At(0, 0));
  EXPECT_EQ(clicks, 0) << "an image drawn above the button takes the press";
  blocker->GetComponent<Image>()->raycastTarget = false;
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1) << "the press on the label bubbles up to the button";
  button->interactable = false;
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1) << "a button that is not interactable is not clicked";
  button->interactable = true;
  b->SetActive(false);
  Tap(At(0, 0));
  EXPECT_EQ(clicks, 1) << "an inactive button is not hit";
  // The button is active and interactable again, so the last tap can fail only because of its
  // position: x 150 lies beyond the button's edge at 100.
  b->SetActive(true);
  Tap(At(150, 0));
  EXPECT_EQ(clicks, 1) << "outside the button";
}

TEST_F(EventSystemTest, PressingAndReleasingElsewhereIsNoClick) {
  Box("A", {0, 0}, {100, 100})->AddComponent<Recorder>(&log);
  Box("B", {300, 0}, {100, 100})->AddComponent<Recorder>(&log);
  // Both calls are queued before one frame and no move is sent. The 300 px between press and
  // release still count as a drag of A, and since the release lies over B, B gets the drop and A
  // gets no click.
  events.PointerDown(0, At(0, 0));
  events.PointerUp(0, At(300, 0));
  engine.RunFrame();
  EXPECT_EQ(log, (Log{"A.Down", "A.BeginDrag", "A.Drag", "A.Up", "B.Drop", "A.EndDrag"}));
}

TEST_F(EventSystemTest, AMoveBecomesADragPastTheThreshold) {
  struct Case {
    float distance;
    Log expected;
  };
  // The threshold lies between 9 and 11 px. Both moves end inside Target, which reaches 150 px
  // from its centre. Target handles the press and the drag itself, so the longer move still
  // clicks, and it also receives the drop of its own drag.
  const std::vector<Case> cases = {
      {9, {"Target.Down", "Target.Up", "Target.Click"}},
      {11,
       {"Target.Down", "Target.BeginDrag", "Target.Drag", "Target.Up", "Target.Click", "Target.Drop",
        "Target.EndDrag"}},
  };
  Box("Target", {0, 0}, {300, 300})->AddComponent<Recorder>(&log);
  for (const Case& c : cases) {
    log.clear();
    Drag(At(0, 0), At(c.distance, 0), 3);
    EXPECT_EQ(log, c.expected) << "moved " << c.distance;
  }
}

TEST_F(EventSystemTest, ADragTakenByAScrollViewCancelsTheButtonPress) {
  Node* view = ImageBox("View", {0, 0}, {400, 400});
  view->AddComponent<ScrollRect>();
  Node* b = ImageBox("Button", {0, 0}, {100, 100}, view);
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* button = b->GetComponent<Button>();

  events.PointerDown(0, At(0, 0));
  engine.RunFrame();
  EXPECT_TRUE(button->isPointerDown());
  // The button has no part in dragging, so the 30 px move starts a drag on the scroll view above
  // it in the tree. That takes the press away from the button, and the later release counts for
  // nothing although it is back over the button.
  events.PointerMove(0, At(0, 30));
  engine.RunFrame();
  EXPECT_FALSE(button->isPointerDown()) << "the button got its release when the drag began";
  events.PointerUp(0, At(0, 0));
  engine.RunFrame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, TriggerListenersTakeOnlyTheirKindsAndCanAllBeRemoved) {
  Node* outer = Box("Outer", {0, 0}, {300, 300});
  outer->AddComponent<Recorder>(&log);
  Node* inner = ImageBox("Inner", {0, 0}, {100, 100}, outer);
  auto* trigger = inner->AddComponent<EventTrigger>();
  // Both listeners for the same kind are kept and run in the order they were added.
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { log.push_back("Trigger.Down"); });
  trigger->AddListener(EventTriggerType::PointerDown, [&](PointerEventData&) { log.push_back("Trigger.Down2"); });
  int id = trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { log.push_back("Trigger.Up"); });
  // Removal needs the kind as well as the id that AddListener returned for it.
  trigger->RemoveListener(EventTriggerType::PointerUp, id);

  Tap(At(0, 0));
  // Down stops at the trigger; the click has no listener there and reaches the outer node. The
  // release goes only to the node that took the press, which has no listener for it now.
  EXPECT_EQ(log, (Log{"Trigger.Down", "Trigger.Down2", "Outer.Click"}));
  log.clear();
  // With no listener left, the trigger no longer stops the press. Outer takes it, and therefore
  // gets the release as well, which it missed in the first tap.
  trigger->RemoveAllListeners();
  Tap(At(0, 0));
  EXPECT_EQ(log, (Log{"Outer.Down", "Outer.Up", "Outer.Click"}));
}

TEST_F(EventSystemTest, InputTakesEffectAtTheStartOfTheNextFrame) {
  struct Watcher : Component {
    Button* button = nullptr;
    // Starts at -1 so that an Update that never ran cannot be mistaken for one that saw no clicks.
    int clicksSeenInUpdate = -1;
    int* clicks = nullptr;
    void Update() override { clicksSeenInUpdate = *clicks; }
  };
  Node* b = ImageBox("Button", {0, 0}, {100, 100});
  int clicks = 0;
  b->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  auto* watcher = engine.CreateNode("Watcher")->AddComponent<Watcher>();
  // Must be set before the first frame, because Update reads through this pointer without a check.
  watcher->clicks = &clicks;
  engine.RunFrame();

  events.PointerDown(0, At(0, 0));
  events.PointerUp(0, At(0, 0));
  EXPECT_EQ(clicks, 0) << "queued until the next frame";
  engine.RunFrame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(watcher->clicksSeenInUpdate, 1) << "the click happened in the host-event phase, before Update";
}

TEST_F(EventSystemTest, TouchesAndKeysAreReadPerFrame) {
  events.PointerDown(0, At(0, 0));
  events.PointerDown(1, At(10, 0));
  events.PointerDown(2, At(20, 0));
  // The presses are queued but not processed yet, so the static state still shows no touch.
  EXPECT_EQ(EventSystem::touchCount(), 0);
  engine.RunFrame();
  EXPECT_EQ(EventSystem::touchCount(), 3);
  EXPECT_EQ(EventSystem::GetTouch(2).fingerId, 2);
  EXPECT_EQ(EventSystem::GetTouch(2).phase, Touch::Phase::Began);
  EXPECT_TRUE(EventSystem::GetPointerDown());
  events.PointerUp(1, At(10, 0));
  engine.RunFrame();
  EXPECT_EQ(EventSystem::touchCount(), 2);
  // GetTouch takes a position in the list, not a finger id. Finger 1 has left the list in the
  // frame of its release, so position 1 now holds finger 2, which has not moved.
  EXPECT_EQ(EventSystem::GetTouch(1).phase, Touch::Phase::Stationary);
  EXPECT_TRUE(EventSystem::GetPointer());
  EXPECT_FALSE(EventSystem::GetPointerDown());

  events.KeyDown("F12");
  engine.RunFrame();
  EXPECT_TRUE(EventSystem::GetKeyDown("F12"));
  EXPECT_TRUE(EventSystem::GetKeyDown("f12")) << "names ignore case";
  EXPECT_TRUE(EventSystem::GetKey("F12"));
  EXPECT_FALSE(EventSystem::GetKeyDown("Escape"));
  engine.RunFrame();
  // Down and up are read as changes of one frame, while GetKey reads whether the key is held. That
  // is why F12 is still held here although its down has passed.
  EXPECT_FALSE(EventSystem::GetKeyDown("F12")) << "only during the frame it went down";
  EXPECT_TRUE(EventSystem::GetKey("F12"));
  events.KeyUp("F12");
  engine.RunFrame();
  EXPECT_TRUE(EventSystem::GetKeyUp("F12"));
  EXPECT_FALSE(EventSystem::GetKey("F12"));

  // A key pressed and released before one frame still reads as pressed in that frame.
  events.KeyDown("Left");
  events.KeyUp("Left");
  engine.RunFrame();
  EXPECT_TRUE(EventSystem::GetKeyDown("Left"));
  EXPECT_FALSE(EventSystem::GetKey("Left"));
}

}  // namespace
