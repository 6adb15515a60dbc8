/*
 * Checks that the sizer sets its box's height to what the Text prefers at the box's current width
 * and leaves that width alone. A frame brings the height up to date after a width change; new text
 * is followed by a direct UpdateLayout call.
 */
#include "korvane/utils/ui/UITextAutoSizer.h"

#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;
using Korvane::Utils::UI::UITextAutoSizer;

class TextAutoSizerTest : public engine::test::UiFixture {};

TEST_F(TextAutoSizerTest, TakesTheTextsHeightAtItsWidthAndFollowsAWidthChange) {
  Node* box = Box("Box", {0, 0}, {1000, 10});
  auto* text = box->AddComponent<engine::Text>();
  text->SetText("one two three four five six seven eight nine ten");
  auto* sizer = box->AddComponent<UITextAutoSizer>();
  engine.RunFrame();
  float oneLine = text->GetPreferredHeight(1000);
  EXPECT_FLOAT_EQ(box->rect().sizeDelta.y, oneLine);
  EXPECT_FLOAT_EQ(box->rect().sizeDelta.x, 1000) << "the width is kept";

  box->rect().sizeDelta.x = 120;
  engine.RunFrame();
  float wrapped = text->GetPreferredHeight(120);
  EXPECT_GT(wrapped, oneLine);
  EXPECT_FLOAT_EQ(box->rect().sizeDelta.y, wrapped) << "a change of the rectangle's size lays it out again";

  // The box is still 120 wide, so the height returns to oneLine because "one" needs no wrapping.
  text->SetText("one");
  sizer->UpdateLayout();
  EXPECT_FLOAT_EQ(box->rect().sizeDelta.y, oneLine);
}

}  // namespace
