/*
 * Loads a prefab made of an image, a button, a label and a toggle, and checks the widgets on an
 * instantiated copy. Registration and the asset folder come first, because Resources looks up
 * component names and files while loading. The loaded prefab is only a template; the checks read
 * the copy, through Find and GetComponent.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/assets/AssetFolder.h"

namespace {

// The engine's widgets, registered by RegisterEngineComponents, load from a prefab with their
// declared fields, and a copy's widgets refer to the copy's own graphics.
TEST(EngineComponentsTest, WidgetsLoadFromAPrefabAndCopiesReferToTheirOwnGraphics) {
  engine::RegisterEngineComponents();
  // The prefab below has no ScrollRect, so this lookup is what covers it.
  EXPECT_TRUE(engine::ComponentRegistry::Contains("ScrollRect"));
  AssetFolder assets;
  // Only a signature and an IHDR chunk are written, which is enough for the 200 by 80 size checked
  // below.
  assets.Write("sprites/Buttons/Ok.png", AssetFolder::Png(200, 80));
  // Reference paths start with the prefab's root name, while Find on the copy starts below the
  // root.
  assets.Write("prefabs/Canvas_Ok.json", R"({"nodes": [{"name": "Canvas_Ok", "children": [
      {"name": "Ok", "components": [
          {"component": "Image", "sprite": "Buttons/Ok", "color": [1, 0.5, 0, 1], "type": "Filled", "fillAmount": 0.25},
          {"component": "Button", "targetGraphic": "Canvas_Ok/Ok", "interactable": false}],
       "children": [{"name": "Label", "components": [{"component": "Text", "text": "OK", "fontSize": 30}]}]},
      {"name": "Mute", "components": [{"component": "Toggle", "isOn": true, "graphic": "Canvas_Ok/Ok/Label"}]}]}]})");
  engine::Engine engine;
  auto prefab = engine::Resources::Load<engine::Node>("Canvas_Ok");
  ASSERT_TRUE(prefab) << prefab.ErrorText();
  engine::Node* copy = engine::Resources::Instantiate("Canvas_Ok");
  ASSERT_NE(copy, nullptr);
  engine::Node* ok = copy->Find("Ok");
  auto* image = ok->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->size, engine::Vector2(200, 80));
  EXPECT_EQ(image->type, engine::Image::Type::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
  auto* button = ok->GetComponent<engine::Button>();
  EXPECT_EQ(button->targetGraphic.get(), image);
  EXPECT_FALSE(button->interactable);
  auto* label = copy->Find("Ok/Label")->GetComponent<engine::Text>();
  EXPECT_EQ(label->text(), "OK");
  auto* mute = copy->Find("Mute")->GetComponent<engine::Toggle>();
  EXPECT_TRUE(mute->isOn());
  // A pointer to the template's label would hold the same text, so only comparing addresses tells
  // the two apart.
  EXPECT_EQ(mute->graphic.get(), label);
}

}  // namespace
