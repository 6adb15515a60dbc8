/*
 * Checks that the wheel, marker, fader and sizer are registered by name, and that a prefab naming
 * the first three yields a working wheel. The prefab is written to an asset folder, instantiated
 * under the canvas and given a frame; then Init fills it with twelve hours and Select moves it.
 */
#include "korvane/utils/ui/UtilsUIComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/ui/Text.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using Korvane::Core::AgeVerification::UIParentalControlWheel;

class UtilsUIComponentsTest : public engine::test::UiFixture {};

// A wheel placed from a prefab as the screens place theirs (content anchored at the viewport's
// centre, the template kept inside the content), instantiated twice.
TEST_F(UtilsUIComponentsTest, APrefabPlacesAWorkingWheelAndEachCopyFillsItsOwnContent) {
  // The prefab names its components by strings, so both registrations come before Instantiate.
  engine::RegisterEngineComponents();
  Korvane::Utils::UI::RegisterUtilsUIComponents();
  for (const char* name : {"UIParentalControlWheel", "UIWheelEntryMarker", "UIAlphaFader", "UITextAutoSizer"}) {
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name)) << name;
  }
  AssetFolder assets;
  assets.Write("prefabs/Wheel.json", R"({"nodes": [{"name": "Wheel", "rect": {"sizeDelta": [240, 600]},
    "components": [
      {"component": "Image"},
      {"component": "ScrollRect", "content": "Wheel/Viewport/Content", "viewport": "Wheel/Viewport",
       "horizontal": false, "movementType": "Unrestricted"},
      {"component": "UIParentalControlWheel", "wheelEntryMarkerTemplate": "Wheel/Viewport/Content/Template",
       "contentObject": "Wheel/Viewport/Content", "bars": "Wheel/Bars", "loopValues": true, "breakingTime": 0.25,
       "_numVisibleEntries": 5}],
    "children": [
      {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "children": [{"name": "Content", "rect": {"sizeDelta": [240, 120]},
         "children": [{"name": "Template", "rect": {"sizeDelta": [240, 120]},
           "components": [{"component": "Text"},
                          {"component": "UIWheelEntryMarker", "textEntry": "Wheel/Viewport/Content/Template"}]}]}]},
      {"name": "Bars", "components": [{"component": "UIAlphaFader", "fadeSpeed": 3}]}]}]})");

  std::vector<std::string> hours;
  for (int h = 1; h <= 12; ++h) hours.push_back(std::to_string(h));
  // The prefab's references are paths that start at "Wheel", and the first copy is still under the
  // canvas when the second is made. Paths have to resolve within their own copy, or the second
  // Init would fill the first wheel's content and the child count would be off.
  for (int copy = 0; copy < 2; ++copy) {
    engine::Node* node = engine::Resources::Instantiate("Wheel", canvas);
    ASSERT_NE(node, nullptr);
    engine.RunFrame();
    auto* wheel = node->GetComponent<UIParentalControlWheel>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->prefabHeight(), 120);
    EXPECT_FLOAT_EQ(wheel->breakingTime, 0.25f);
    ASSERT_TRUE(wheel->bars);
    wheel->Init(hours, false, 3);
    engine::Node* content = node->Find("Viewport/Content");
    // 23 children: the template, one for each of the twelve hours, and ten more, twice
    // _numVisibleEntries, with loopValues on.
    EXPECT_EQ(content->childCount(), 1u + 12u + 10u) << "the template stays, hidden";
    EXPECT_FALSE(content->Find("Template")->activeSelf());
    // Index 11 is the twelfth string, "12". GetShownIndex keeps that position while GetSelected
    // turns it into 0, so the two are not interchangeable.
    wheel->Select(11);
    engine.RunFrame();
    EXPECT_EQ(wheel->GetSelected(), 0) << "the hour wheel showing \"12\" reports 0";
    EXPECT_EQ(wheel->GetShownIndex(), 11);
  }
}

}  // namespace
