/*
 * Checks when the engine reports that the picture on screen has changed and needs drawing again.
 * The tests build a small screen, let it settle, change something, run frames and call
 * TakeScreenChanges, which tells whether a drawn change happened since the last call and clears
 * that mark. TakeChanges does the same for one node's subtree, with the mark held by the caller,
 * so several watchers can look at the same tree without using up each other's answer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/devices/HeadlessCamera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// A small screen: a panel holding an image and a text, and a hidden page with a text of its own.
struct ChangeScreen {
  // The screen size is a static setting, not part of the engine, so it is set before anything is
  // laid out.
  ChangeScreen() {
    RectTransform::SetScreenSize({1080, 1920});
    canvas = engine.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    panel = Box("Panel", {0, 0}, {400, 400});
    image = Box("Picture", {0, 100}, {100, 100}, panel)->AddComponent<Image>();
    label = Box("Label", {0, -100}, {300, 50}, panel)->AddComponent<Text>();
    label->SetText("hello");
    hidden = Box("Hidden", {0, 0}, {200, 200});
    hiddenLabel = Box("HiddenLabel", {0, 0}, {100, 50}, hidden)->AddComponent<Text>();
    hidden->SetActive(false);
    // Building the screen is itself a change. These frames and the take use up its marks;
    // otherwise the first check in a test would report the construction.
    engine.RunFrames(2);
    engine.TakeScreenChanges();
  }
  // The "screen size" case leaves 720 x 1280 behind; this puts the usual size back for whatever
  // runs next.
  ~ChangeScreen() { RectTransform::SetScreenSize({1080, 1920}); }

  // Without a parent the node goes under the canvas. The centre is an anchored position, an offset
  // from the anchor point in the parent and not a place on the screen.
  Node* Box(std::string name, Vector2 center, Vector2 size, Node* parent = nullptr) {
    Node* n = engine.CreateNode(std::move(name), parent ? parent : canvas);
    n->rect().anchoredPosition = center;
    n->rect().sizeDelta = size;
    return n;
  }

  Engine engine;
  // Declared after the engine it is bound to, so it is built later and destroyed earlier.
  TweenManager tweens{engine};
  Node* canvas = nullptr;
  Node* panel = nullptr;
  Image* image = nullptr;
  Text* label = nullptr;
  Node* hidden = nullptr;
  Text* hiddenLabel = nullptr;
  // Gives the "sprite" case something other than null to set; the image has no sprite until then.
  Sprite sprite;
};

// Every kind of drawn change marks the screen, once; the next frame without a change does not.
TEST(NodeChangesTest, EachKindOfDrawnChangeMarksTheScreenOnce) {
  struct Case {
    std::string what;
    std::function<void(ChangeScreen&)> change;
  };
  // The cases that destroy something rely on the deferred destruction happening within the single
  // frame that is run after the change.
  const std::vector<Case> cases = {
      {"position", [](ChangeScreen& t) { t.label->node().rect().anchoredPosition.x += 10; }},
      {"size", [](ChangeScreen& t) { t.image->node().rect().sizeDelta = {120, 80}; }},
      {"scale", [](ChangeScreen& t) { t.panel->rect().localScale = {2, 2, 1}; }},
      {"rotation", [](ChangeScreen& t) { t.image->node().rect().localEulerAngles.z = 45; }},
      {"hidden", [](ChangeScreen& t) { t.label->node().SetActive(false); }},
      {"shown", [](ChangeScreen& t) { t.hidden->SetActive(true); }},
      {"colour", [](ChangeScreen& t) { t.image->SetColor(Color(1, 0, 0, 1)); }},
      {"alpha", [](ChangeScreen& t) { t.label->SetAlpha(0.5f); }},
      {"tint", [](ChangeScreen& t) { t.image->SetTint(Color(0.5f, 0.5f, 0.5f, 1)); }},
      {"text", [](ChangeScreen& t) { t.label->SetText("world"); }},
      {"sprite", [](ChangeScreen& t) { t.image->SetSprite(&t.sprite); }},
      {"fill", [](ChangeScreen& t) { t.image->SetFillAmount(0.25f); }},
      {"component disabled", [](ChangeScreen& t) { t.image->SetEnabled(false); }},
      {"component added", [](ChangeScreen& t) { t.panel->AddComponent<Image>(); }},
      {"component destroyed", [](ChangeScreen& t) { t.engine.Destroy(t.image); }},
      {"child added", [](ChangeScreen& t) { t.panel->CreateChild("New"); }},
      {"child destroyed", [](ChangeScreen& t) { t.engine.Destroy(&t.label->node()); }},
      {"order", [](ChangeScreen& t) { t.label->node().SetSiblingIndex(0); }},
      {"moved", [](ChangeScreen& t) { t.label->node().SetParent(t.canvas); }},
      {"screen size", [](ChangeScreen&) { RectTransform::SetScreenSize({720, 1280}); }},
      {"tween step", [](ChangeScreen& t) { Tween::MoveX(*t.panel, 300, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new screen, so that no change can hide or cause another one's mark.
    ChangeScreen t;
    c.change(t);
    t.engine.RunFrame();
    EXPECT_TRUE(t.engine.TakeScreenChanges());
    // A running tween moves the panel again in each frame and would go on marking the screen. It
    // is cancelled, and one more frame and take clear what it left, before the quiet frame is
    // checked.
    if (c.what == "tween step") {
      Tween::CancelAll();
      t.engine.RunFrame();
      t.engine.TakeScreenChanges();
    }
    t.engine.RunFrame();
    EXPECT_FALSE(t.engine.TakeScreenChanges()) << "the frame after";
  }
}

// Setting what is already there, reading rectangles, and changes on hidden nodes change nothing
// on screen; the hidden change shows when its node does.
TEST(NodeChangesTest, SameValuesReadsAndHiddenChangesMarkNothing) {
  ChangeScreen s;
  // Local copies of the pointers, because a lambda can capture a local variable by value but not a
  // member of s by its name.
  auto* label = s.label;
  auto* image = s.image;
  auto* panel = s.panel;
  auto* hiddenLabel = s.hiddenLabel;
  // These cases share one screen and run one after another, so each has to leave the visible part
  // as it found it. The two hidden changes stay in place until the page is shown at the end.
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"idle frames", [] {}},
      {"same text", [=] { label->SetText("hello"); }},
      {"same colour", [=] { image->SetColor(image->color()); }},
      {"same sprite", [=] { image->SetSprite(nullptr); }},
      {"same fill", [=] { image->SetFillAmount(1); }},
      {"same active flag", [=] { panel->SetActive(true); }},
      {"same position written", [=] { panel->rect().anchoredPosition = panel->rect().anchoredPosition; }},
      {"rectangle read", [=] { (void)panel->rect().sizeDelta; }},
      {"rectangle moved and moved back", [=] {
         // x goes 0, 5, 0 before a frame runs, and these numbers are exact in float. The frame
         // therefore finds the position it already knew, although it was written twice.
         panel->rect().anchoredPosition.x += 5;
         panel->rect().anchoredPosition.x -= 5;
       }},
      {"hidden text", [=] { hiddenLabel->SetText("unseen"); }},
      {"hidden rectangle", [=] { hiddenLabel->node().rect().sizeDelta = {10, 10}; }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    change();
    // Several frames, so that a mark that comes late is caught too.
    s.engine.RunFrames(3);
    EXPECT_FALSE(s.engine.TakeScreenChanges());
  }
  s.hidden->SetActive(true);
  s.engine.RunFrame();
  EXPECT_TRUE(s.engine.TakeScreenChanges());
}

// A layout root looks at its own tree: a change elsewhere leaves it unmarked.
TEST(NodeChangesTest, ChangesReachTheAncestorsOnly) {
  ChangeScreen s;
  uint64_t panelMark = 0, hiddenMark = 0;
  // The first take brings a mark up to date with its subtree; its answer is of no interest here.
  s.panel->TakeChanges(panelMark);
  // Shown before its mark is taken. That way the false expected below comes from the change being
  // in another subtree and not from the page being hidden.
  s.hidden->SetActive(true);
  s.hidden->TakeChanges(hiddenMark);
  s.label->SetText("changed");
  // The label sits under the panel, so its change climbs to the panel and the canvas but not to
  // the panel's sibling.
  EXPECT_TRUE(s.panel->TakeChanges(panelMark));
  EXPECT_FALSE(s.hidden->TakeChanges(hiddenMark));
  EXPECT_FALSE(s.panel->TakeChanges(panelMark)) << "taken once";
  EXPECT_TRUE(s.engine.TakeScreenChanges()) << "the host has its own mark";
}

// A camera's live picture changes the screen with every new picture, and only then.
TEST(NodeChangesTest, ACameraPictureMarksEachNewPicture) {
  ChangeScreen s;
  HeadlessCamera camera;
  auto* preview = s.Box("Preview", {0, 0}, {160, 120}, s.panel)->AddComponent<RawImage>();
  preview->camera = &camera;
  // Adding the preview is a change of its own, so it is drawn and taken before the camera is
  // watched.
  s.engine.RunFrame();
  s.engine.TakeScreenChanges();
  s.engine.RunFrames(3);
  EXPECT_FALSE(s.engine.TakeScreenChanges()) << "no picture yet";
  camera.Play(true, 64, 48);
  int changed = 0;
  for (int i = 0; i < 6; ++i) {
    s.engine.RunFrame();
    if (s.engine.TakeScreenChanges()) ++changed;
  }
  // Four of six leaves room for two frames without a picture while the camera starts.
  EXPECT_GE(changed, 4) << "a new picture every frame once it runs";
  camera.Stop();
  s.engine.RunFrame();
  // Stopping may still bring one last change, which is taken here; the frames after it must be
  // quiet.
  s.engine.TakeScreenChanges();
  s.engine.RunFrames(3);
  EXPECT_FALSE(s.engine.TakeScreenChanges()) << "stopped: its last picture stays";
}

}  // namespace
