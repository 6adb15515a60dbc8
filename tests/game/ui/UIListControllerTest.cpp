/*
 * Checks a list that fills itself with copies of its first child and resizes its node to fit them.
 * Child 0 is the hidden template, so the entry with index i is child i + 1 as long as none is
 * pooled. Clearing an entry hides it and puts it in a pool, and creating entries draws on that
 * pool before it makes new copies. The resize tests build on this: they create entries, clear
 * some, and compare the node's size with sums worked out from the visible or the existing entries.
 */
#include "game/ui/UIListController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;

// A list node holding its template entry (100 x 40, with an image) as child 0.
class ListTest : public engine::test::UiFixture {
 public:
  // The node starts inactive so that a test can add a layout or set the scrollbar before Show()
  // activates the list.
  ListTest() {
    listNode = Box("List", {0, 0}, {300, 10});
    listNode->SetActive(false);
    Box("Entry", {0, 0}, {100, 40}, listNode)->AddComponent<engine::Image>();
    list = listNode->AddComponent<UIListController>();
  }
  void Show() { listNode->SetActive(true); }
  // Starts at child 1 to leave out the template. Pooled entries are still children, so their names
  // are included.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (std::size_t i = 1; i < listNode->childCount(); ++i) out.push_back(listNode->child(i)->name());
    return out;
  }

  Node* listNode;
  UIListController* list;
};

TEST_F(ListTest, EntriesAreCopiesOfTheHiddenTemplateAndClearedOnesAreReused) {
  Show();
  ASSERT_EQ(list->markerTemplate(), listNode->child(0));
  EXPECT_FALSE(listNode->child(0)->activeSelf());

  list->CreateMarkers(5);
  EXPECT_EQ(list->Count(), 5);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Entry 0", "Entry 1", "Entry 2", "Entry 3", "Entry 4"}));
  EXPECT_EQ(list->GetMarker<engine::Image>(4), listNode->child(5)->GetComponent<engine::Image>());
  EXPECT_EQ(list->GetMarker<engine::Image>(5), nullptr);
  EXPECT_EQ(list->GetMarker<engine::Image>(-1), nullptr) << "never the template";

  list->ClearAll();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->NumVisible(), 0);
  EXPECT_EQ(list->poolSize(), 5);

  // All five entries are pooled, so three come back into use and two stay hidden. The child count
  // remains 1 template + 5 entries = 6.
  list->CreateMarkers(3);
  EXPECT_EQ(listNode->childCount(), 6u) << "three pooled entries reused, none made";
  EXPECT_EQ(Names(), (std::vector<std::string>{"Entry 0", "Entry 1", "Entry 2", "Entry 3", "Entry 4"}));
  EXPECT_EQ(list->NumVisible(), 3);
  EXPECT_EQ(list->Count(), 3);

  // Entries 3 and 4 are still pooled; the one taken is Entry 3, which is child 4.
  auto* added = list->CreateMarker<engine::Image>();
  EXPECT_EQ(added, listNode->child(4)->GetComponent<engine::Image>()) << "the last entry in use";
  EXPECT_TRUE(listNode->child(4)->activeSelf());

  list->Clear(0);
  EXPECT_FALSE(listNode->child(1)->activeSelf());
  // Four entries were in use and one was cleared, so Count() drops to 3 although the child
  // remains.
  EXPECT_EQ(list->Count(), 3);
}

// CreateMarker hands back the entry it put in use, wherever the reused one sits.
TEST_F(ListTest, CreateMarkerReturnsTheEntryItTook) {
  struct Case {
    const char* name;
    std::vector<int> cleared;  // entries pooled, in this order, after CreateMarkers(3)
    std::size_t takenChild;    // the child CreateMarker must put in use and return
  };
  // The pool is served in the order of clearing, not of position: after clearing 2 and then 0,
  // entry 2 is taken, which is child 3, although entry 0 sits earlier.
  for (const Case& c : {Case{"nothing pooled: a new copy", {}, 4}, Case{"the first entry pooled", {0}, 1},
                        Case{"the middle one", {1}, 2}, Case{"the last one", {2}, 3},
                        Case{"two pooled: the first cleared", {2, 0}, 3}}) {
    SCOPED_TRACE(c.name);
    Node* node = Box("List", {0, 0}, {300, 10});
    // This list node is active, so the list looks for its template as soon as it is added; the
    // entry has to exist before that.
    Box("Entry", {0, 0}, {100, 40}, node)->AddComponent<engine::Image>();
    auto* l = node->AddComponent<UIListController>();
    l->CreateMarkers(3);
    for (int index : c.cleared) l->Clear(index);
    auto* taken = l->CreateMarker<engine::Image>();
    ASSERT_GT(node->childCount(), c.takenChild);
    EXPECT_EQ(taken, node->child(c.takenChild)->GetComponent<engine::Image>());
    EXPECT_TRUE(node->child(c.takenChild)->activeSelf());
    // Three entries less the cleared ones plus the one just taken: with two cleared, 3 - 2 + 1 =
    // 2.
    EXPECT_EQ(l->NumVisible(), 4 - static_cast<int>(c.cleared.size()));
    engine.Destroy(node);
    engine.RunFrame();
  }
}

TEST_F(ListTest, AListWithoutATemplateSaysWhichListItIs) {
  std::vector<std::string> errors;
  // The listener must be in place before the list is added, because the missing template is
  // reported during AddComponent. Other log types are filtered out so that the count below covers
  // errors alone.
  auto sub = engine::Debug::OnLogMessage([&](std::string_view m, std::string_view, engine::LogType type) {
    if (type == engine::LogType::Error) errors.emplace_back(m);
  });
  Node* empty = Box("PrankList", {0, 0}, {10, 10});
  auto* bare = empty->AddComponent<UIListController>();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("PrankList"), std::string::npos);
  bare->CreateMarkers(2);
  EXPECT_EQ(empty->childCount(), 0u);
  EXPECT_EQ(bare->markerTemplate(), nullptr);
}

TEST_F(ListTest, ResizeContainerCountsWholeRowsAndTheLayoutSpacing) {
  auto* layout = listNode->AddComponent<engine::VerticalLayoutGroup>();
  layout->spacing = 10;
  Show();
  list->numColumns = 3;
  list->CreateMarkers(8);
  list->Clear(7);  // 7 visible: two whole rows
  listNode->rect().anchoredPosition = {25, 80};
  list->ResizeContainer();
  // 7 visible entries in 3 columns make 7 / 3 = 2 whole rows, and the seventh entry adds no
  // height. Rows count 100 each, not the entry's own 40, with one gap between them: 2 x 100 + 10 =
  // 210.
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.y, 210);
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.x, 300) << "the width is kept";
  EXPECT_EQ(listNode->rect().anchoredPosition, (engine::Vector2{25, 0}));

  // Zero columns must not end in a division by zero. With no rows, a gap count of rows - 1 would
  // give -10, so the expected height is 0.
  list->numColumns = 0;
  list->ResizeContainer();
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.y, 0) << "no columns, no rows; the spacing never goes negative";
}

TEST_F(ListTest, VariableSizeAddsTheVisibleEntriesHeights) {
  Show();
  list->variableSize = true;
  list->CreateMarkers(3);
  float heights[] = {50, 60, 70};
  for (int i = 0; i < 3; ++i) listNode->child(static_cast<std::size_t>(i) + 1)->rect().sizeDelta.y = heights[i];
  // The middle entry is pooled, so its 60 is left out: 50 + 70 = 120.
  list->Clear(1);
  list->ResizeContainer();
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.y, 120);
}

TEST_F(ListTest, ResizeContainerBottomCountsHiddenEntriesAndCentresOnHalfTheHeight) {
  Show();
  list->CreateMarkers(3);
  // The sum is 30 + 45 = 75, as the -1 is skipped rather than subtracted. Entry 0 is cleared below
  // but still counts, unlike in ResizeContainer().
  float preferred[] = {30, 45, -1};
  for (int i = 0; i < 3; ++i) {
    listNode->child(static_cast<std::size_t>(i) + 1)->AddComponent<engine::LayoutElement>()->SetPreferredHeight(preferred[i]);
  }
  list->Clear(0);
  list->ResizeContainerBottom();
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.y, 75) << "a hidden entry counts, one that asks nothing adds nothing";
  EXPECT_FLOAT_EQ(listNode->rect().anchoredPosition.y, 37.5f);

  // With a preferred sum of 0 the height falls back to the visible rows, and here the cleared
  // entry 0 no longer counts.
  for (int i = 0; i < 3; ++i) listNode->child(static_cast<std::size_t>(i) + 1)->GetComponent<engine::LayoutElement>()->SetPreferredHeight(0);
  list->ResizeContainerBottom();
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.y, 200) << "no preferred heights: two visible rows of 100";
}

TEST_F(ListTest, ResizeContainerHorzAddsTheVisibleWidths) {
  Show();
  list->CreateMarkers(3);
  list->Clear(2);
  // The horizontal resize resets x and keeps y, the reverse of what ResizeContainer() does to the
  // position.
  listNode->rect().anchoredPosition = {40, 7};
  list->ResizeContainerHorz();
  EXPECT_FLOAT_EQ(listNode->rect().sizeDelta.x, 200);
  EXPECT_EQ(listNode->rect().anchoredPosition, (engine::Vector2{0, 7}));
}

TEST_F(ListTest, SetSelectedIndexScrollsTheBarToTheEntry) {
  Node* barNode = Box("Bar", {0, 0}, {20, 300});
  auto* bar = barNode->AddComponent<engine::Scrollbar>();
  list->mainScrollbar = bar;
  Show();
  list->CreateMarkers(10);
  // For these ten entries the values follow 1 - (index - 2) / 6, held between 0 and 1: index 5
  // gives 1 - 3 / 6 = 0.5, index 1 would give more than 1 and stays at the top, index 9 would fall
  // below 0 and stays at the bottom.
  struct Case {
    int index;
    float value;
  } cases[] = {{0, 1}, {1, 1}, {5, 0.5f}, {3, 1 - 1.0f / 6}, {8, 0}, {9, 0}};
  for (const Case& c : cases) {
    // 0.25 is none of the expected values, so a call that leaves the bar where it was fails in
    // each case.
    bar->SetValue(0.25f);
    list->SetSelectedIndex(c.index);
    EXPECT_FLOAT_EQ(bar->value(), c.value) << "index " << c.index;
  }
}

}  // namespace
