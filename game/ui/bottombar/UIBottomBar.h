#pragma once
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/IUIBottomBar.h"

namespace engine {
class Fields;
}
class GameEventArgs;

// The status bar at the bottom of the main screens. Its status buttons are children of its
// node, shown and hidden with it. Screens ask it to show and hide itself through the
// ShowBottomBar and HideBottomBar events; it never decides that itself.
class UIBottomBar : public engine::Component, public IUIBottomBar {
  DODA_COMPONENT(UIBottomBar)

 public:
  // The bar's backdrop.
  engine::Ref<engine::Image> imageBG;
  // Backdrops of three heights; only the medium one is used.
  const engine::Sprite* spriteSmall = nullptr;
  const engine::Sprite* spriteMedium = nullptr;
  const engine::Sprite* spriteLarge = nullptr;

  void Describe(engine::Fields& f) override;
  // Called once by the screen manager at start: the show and hide listeners, the backdrop.
  void Init() override;
  // Makes the bar visible.
  void Show();
  // Hides the bar.
  void Hide();

 private:
  void OnShowBottomBar(const GameEventArgs* args);
  void OnHideBottomBar(const GameEventArgs* args);
};
