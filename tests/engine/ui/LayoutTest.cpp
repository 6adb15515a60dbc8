#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class LayoutTest : public UiFixture {
 public:
  // The child's rectangle relative to its parent's top-left corner: x, top, width, height.
  static std::vector<float> Placement(const Node& child) {
    // Rectangles are relative to each node's own pivot and y grows upwards. The child's local
    // position is therefore added to its rectangle, and the top is measured down from the parent's
    // yMax. The node must have a parent, and the child's rotation and scale are not taken into
    // account.
    Rect parent = RectTransform::GetRect(*child.parent());
    Rect r = RectTransform::GetRect(child);
    Vector3 p = RectTransform::GetLocalPosition(child);
    return {p.x + r.x - parent.x, parent.yMax() - (p.y + r.yMax()), r.width, r.height};
  }
  Node* Entry(Node* parent, const char* name, float preferredHeight) {
    // The 10 x 10 start size differs from the sizes the tests expect, so a placement that matches
    // must come from the layout.
    Node* n = Box(name, {0, 0}, {10, 10}, parent);
    n->AddComponent<LayoutElement>()->SetPreferredHeight(preferredHeight);
    return n;
  }
};

TEST_F(LayoutTest, AVerticalGroupStacksChildrenWithSpacingAndPadding) {
  Node* list = Box("List", {0, 0}, {300, 500});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: entries start at x 5, are 300 - 5 - 5 = 290 wide, and
  // the first lies 10 below the top.
  group->padding = {5, 5, 10, 0};
  group->spacing = 10;
  // Without this the entries would also share the height left over in the 500 high list and not
  // keep their preferred heights.
  group->childForceExpandHeight = false;
  Node* a = Entry(list, "A", 50);
  Entry(list, "Hidden", 40)->SetActive(false);
  Node* b = Entry(list, "B", 60);
  Node* free = Entry(list, "Free", 20);
  free->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  free->rect().anchoredPosition = {7, 7};
  Node* c = Entry(list, "C", 70);
  engine.RunFrame();

  // Each top is the previous top plus height plus spacing: 10, then 10 + 50 + 10 = 70, then 70 +
  // 60 + 10 = 140. Hidden and Free take neither height nor spacing, although they stand between
  // the others in the sibling order.
  EXPECT_EQ(Placement(*a), (std::vector<float>{5, 10, 290, 50}));
  EXPECT_EQ(Placement(*b), (std::vector<float>{5, 70, 290, 60}));
  EXPECT_EQ(Placement(*c), (std::vector<float>{5, 140, 290, 70}));
  EXPECT_EQ(free->rect().anchoredPosition, (Vector2{7, 7})) << "ignored by the layout";
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*list), 10 + 50 + 60 + 70 + 2 * 10);

  // A size fitter makes the list as tall as its entries ask.
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  engine.RunFrame();
  EXPECT_FLOAT_EQ(RectTransform::GetRect(*list).height, 210);
  EXPECT_EQ(Placement(*c), (std::vector<float>{5, 140, 290, 70}));
}

TEST_F(LayoutTest, FlexibleChildrenShareTheSurplusAndFixedOnesAreAligned) {
  Node* row = Box("Row", {0, 0}, {400, 100});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  group->spacing = 20;
  Node* a = Box("A", {0, 0}, {10, 10}, row);
  a->AddComponent<LayoutElement>()->SetPreferredWidth(100);
  Node* b = Box("B", {0, 0}, {10, 10}, row);
  b->AddComponent<LayoutElement>()->SetPreferredWidth(80);
  engine.RunFrame();
  // 400 - 20 spacing - 180 preferred leaves 200, shared by the two force-expanded children.
  EXPECT_EQ(Placement(*a), (std::vector<float>{0, 0, 200, 100}));
  // B starts after A's 200 and the spacing of 20, and is 80 preferred plus its 100 share wide.
  // Both rows fill the height of 100, since the group still controls and expands it.
  EXPECT_EQ(Placement(*b), (std::vector<float>{220, 0, 180, 100}));

  // With control switched off the group only positions the children. Their widths now come from
  // sizeDelta, so B is 60 wide and its preferred 80 no longer matters.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  a->rect().sizeDelta = {100, 40};
  b->rect().sizeDelta = {60, 20};
  engine.RunFrame();
  // 180 wide in all, centred: starts at 110; each centred vertically in the 100 high row.
  EXPECT_EQ(Placement(*a), (std::vector<float>{110, 30, 100, 40}));
  // B starts at 110 + 100 + 20 = 230, and its top is (100 - 20) / 2 = 40.
  EXPECT_EQ(Placement(*b), (std::vector<float>{230, 40, 60, 20}));
}

TEST_F(LayoutTest, TextSizesItsEntryInAColumn) {
  Node* list = Box("List", {0, 0}, {100, 500});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  auto* text = Box("Text", {0, 0}, {10, 10}, list)->AddComponent<Text>();
  text->fontSize = 10;
  text->SetText("one two three four five");  // 115 px: two lines in 100
  Node* after = Entry(list, "After", 30);
  engine.RunFrame();
  // The first line holds "one two three four", 18 characters or 90 px, and "five" goes to the
  // second. Two lines of 12 make 24, which is also where the next entry starts.
  EXPECT_EQ(Placement(text->node()), (std::vector<float>{0, 0, 100, 24}));
  EXPECT_EQ(Placement(*after), (std::vector<float>{0, 24, 100, 30}));

  // A fitter on a free text follows its content's height.
  Node* label = Box("Label", {0, 300}, {50, 10});
  auto* t = label->AddComponent<Text>();
  t->fontSize = 10;
  // At 55 px this is wider than the 50 px label, so it wraps to two lines. The fitter is set for
  // the height alone, and the width stays 50.
  t->SetText("hello world");
  label->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  engine.RunFrame();
  EXPECT_FLOAT_EQ(RectTransform::GetRect(*label).height, 24);
  EXPECT_FLOAT_EQ(RectTransform::GetRect(*label).width, 50);
}

// Counts how often a layout asks its node for a size: a layout pass over the tree asks.
class SizeProbe : public Component, public ILayoutElement {
 public:
  float preferredHeight() const override {
    // The getter is const, hence the mutable counter. The returned height is constant, so the
    // probe observes the layout without causing a change in it.
    ++asked;
    return 40;
  }
  mutable int asked = 0;
};

// A column in a fitted panel lays out once after a change of its tree, its settings or its
// rectangle, not on the frames between, and lands where a full layout puts it.
TEST_F(LayoutTest, AGroupLaysOutOnlyAfterAChangeAndAsAFullLayoutWould) {
  Node* panel = Box("Panel", {0, 0}, {300, 600});
  Node* list = Box("List", {0, 0}, {0, 0}, panel);
  // The list is stretched along the panel's top edge with its pivot there. Its width follows the
  // panel, which lets the panel's resize reach the text, and the height set by the fitter grows
  // downwards.
  list->rect().anchorMin = {0, 1};
  list->rect().anchorMax = {1, 1};
  list->rect().pivot = {0.5f, 1};
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto* probe = Box("Probe", {0, 0}, {10, 10}, list)->AddComponent<SizeProbe>();
  auto* text = Box("Text", {0, 0}, {10, 10}, list)->AddComponent<Text>();
  text->fontSize = 10;
  text->SetText("short");
  Node* entry = Entry(list, "Entry", 30);
  Node* hidden = Entry(list, "Hidden", 50);
  hidden->SetActive(false);
  engine.RunFrames(3);

  // The changes build on each other, so their order matters: "order" and "asked size" act on the
  // node that "child shown" made active. The new text has 62 characters, or 310 px, which no
  // longer fits the 300 px list and wraps to a second line.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"text", [&] { text->SetText("one two three four five six seven eight nine ten eleven twelve"); }},
      {"child shown", [&] { hidden->SetActive(true); }},
      {"child hidden", [&] { entry->SetActive(false); }},
      {"order", [&] { hidden->SetSiblingIndex(0); }},
      {"child added", [&] { Entry(list, "Late", 25); }},
      {"asked size", [&] { hidden->GetComponent<LayoutElement>()->SetPreferredHeight(80); }},
      {"spacing", [&] { group->spacing = 7; }},
      {"padding", [&] { group->padding = {4, 4, 6, 6}; }},
      {"panel resized", [&] { panel->rect().sizeDelta = {200, 600}; }},
      {"screen resized", [&] { RectTransform::SetScreenSize({720, 1280}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // What a layout moves is looked at once more on the next frame; then it rests.
    engine.RunFrames(2);
    // Taken after the settling frames, since a repeat pass from the previous change would
    // otherwise be counted as idle work.
    const int before = probe->asked;
    engine.RunFrames(5);
    EXPECT_EQ(probe->asked, before) << "idle frames lay nothing out";
    change();
    engine.RunFrame();
    EXPECT_GT(probe->asked, before) << "laid out after the change";
    // The placements made by the normal frame are saved before the forced rebuild overwrites them.
    // Any difference afterwards means that the frame left out something a full layout does.
    // Inactive children are compared as well.
    std::vector<std::vector<float>> placed;
    for (std::size_t i = 0; i < list->childCount(); ++i) placed.push_back(Placement(*list->child(i)));
    const float height = RectTransform::GetRect(*list).height;
    LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
    for (std::size_t i = 0; i < list->childCount(); ++i) EXPECT_EQ(Placement(*list->child(i)), placed[i]) << i;
    EXPECT_FLOAT_EQ(RectTransform::GetRect(*list).height, height);
  }
}

TEST_F(LayoutTest, TheCanvasCoversTheScreenAtItsReferenceResolution) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
    Vector2 logical;
  };
  // Matching the width gives screen width / 1080, so 540 gives 0.5. Matching the height gives
  // screen height / 1920, so 2400 gives 1.25, and the logical size is then 1080 / 1.25 = 864 by
  // 2400 / 1.25 = 1920.
  const std::vector<Case> cases = {
      {{1080, 1920}, 0, 1, {1080, 1920}},
      {{540, 960}, 0, 0.5f, {1080, 1920}},
      {{1080, 2400}, 0, 1, {1080, 2400}},     // a taller phone: the width is kept
      {{1080, 2400}, 1, 1.25f, {864, 1920}},  // matching the height instead
  };
  auto* c = canvas->GetComponent<Canvas>();
  for (const Case& k : cases) {
    RectTransform::SetScreenSize(k.screen);
    c->matchWidthOrHeight = k.match;
    engine.RunFrame();
    EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-5);
    Rect r = RectTransform::GetRect(*canvas);
    EXPECT_NEAR(r.width, k.logical.x, 1e-3);
    EXPECT_NEAR(r.height, k.logical.y, 1e-3);
    Vector3 corners[4];
    RectTransform::GetWorldCorners(*canvas, corners);
    EXPECT_NEAR(corners[0].x, 0, 1e-3);
    EXPECT_NEAR(corners[0].y, 0, 1e-3);
    // World corners are in screen pixels: corner 0 is the bottom left and corner 2 the top right,
    // so they span the real screen whatever the logical size is.
    EXPECT_NEAR(corners[2].x, k.screen.x, 1e-2);
    EXPECT_NEAR(corners[2].y, k.screen.y, 1e-2);
  }
  // A widget stretched over the canvas is hit anywhere on the screen at that scale.
  Node* full = Box("Full", {0, 0}, {0, 0});
  full->rect().StretchToParent();
  full->AddComponent<Image>();
  EXPECT_EQ(events.Raycast({5, 5}), full);
  // The last case is still in force, with a canvas 864 x 1920 units large. This point is 5 px
  // inside the corner of the 1080 x 2400 screen, so it is hit only if the scale of 1.25 is
  // applied.
  EXPECT_EQ(events.Raycast({1075, 2395}), full);
}

}  // namespace
