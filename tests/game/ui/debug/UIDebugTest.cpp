#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "game/comms/HLSequences.h"
#include "game/ui/debug/UIDebug.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

class UIDebugTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    Launch();
    ui()->GotoSubMenu(SubMenus::Debug);
    engine->RunFor(0.5);
    debug = dynamic_cast<UIDebug*>(&Screen(SubMenus::Debug));
    ASSERT_NE(debug, nullptr);
  }
  UIDebug* debug = nullptr;
};

// The clip list holds every clip by name in value order, and opens at the chosen clip: its
// content is moved up by one row per option before it (the last ones stay at the bottom of the view).
TEST_F(UIDebugTest, TheClipListOpensAtTheChosenClip) {
  ASSERT_EQ(debug->dropDownLines->options.size(), HLSequencesCount);
  EXPECT_EQ(debug->dropDownLines->options[487].text, ToString(static_cast<HLSequences>(487)));
  debug->OnToggleChange(UIDebug::DebugCats::Lines);
  engine->RunFrame();
  for (int option : {0, 487, 611}) {
    SCOPED_TRACE(option);
    debug->dropDownLines->SetValue(option);
    debug->dropDownLines->Show();
    engine->RunFrame();
    ASSERT_NE(debug->dropDownLines->list(), nullptr);
    engine::Node* content = debug->dropDownLines->list()->FindByName("Content");
    ASSERT_NE(content, nullptr);
    const float row = engine::RectTransform::GetRect(*content->child(0)).height;
    EXPECT_GT(row, 0.0f);
    // The last rows cannot rise to the top of the list: the scroll view holds the content in.
    const float viewport = engine::RectTransform::GetRect(*content->parent()).height;
    const float top = row * static_cast<float>(option);
    const float maxScroll = engine::RectTransform::GetRect(*content).height - viewport;
    EXPECT_FLOAT_EQ(content->rect().anchoredPosition.y, std::min(top, maxScroll));
    EXPECT_LE(top - content->rect().anchoredPosition.y, viewport - row) << "the chosen row is in view";
    debug->dropDownLines->Hide();
    engine->RunFrame();
  }
}

// A category shows its panel alone; one whose slot is empty hides the others and shows nothing.
TEST_F(UIDebugTest, CategoriesShowTheirPanelAlone) {
  using Cats = UIDebug::DebugCats;
  auto shown = [&](Cats c) { return debug->panels[c]->activeSelf(); };
  EXPECT_TRUE(shown(Cats::Prank));
  debug->OnToggleChange(Cats::Lines);
  for (Cats c : {Cats::Prank, Cats::Alarm, Cats::Mode, Cats::ToyState}) EXPECT_FALSE(shown(c));
  EXPECT_TRUE(shown(Cats::Lines));
  engine::Ref<engine::Node> toyState = debug->panels[Cats::ToyState];
  debug->panels[Cats::ToyState] = {};
  debug->OnToggleChange(Cats::ToyState);
  for (Cats c : {Cats::Prank, Cats::Alarm, Cats::Mode, Cats::Lines}) EXPECT_FALSE(shown(c));
  EXPECT_FALSE(toyState->activeSelf());
}

}  // namespace
