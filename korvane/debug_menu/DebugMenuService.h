#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "korvane/core/BaseUIService.h"
#include "korvane/debug_menu/IDebugMenuService.h"

namespace Korvane::Core::DebugMenu {

class UIDebugMenu;

// Owns the debug menu's screen, made from the prefab "Canvas_Debug". Once made, the screen
// stays active with its panel hidden, so that four fingers or F12 open it.
class DebugMenuService : public BaseUIService, public IDebugMenuService {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "Debug Menu ui"; }
  std::string GetDefaultResourceName() const override { return "Canvas_Debug"; }

  void ShowUI() override;
  void HideUI() override;
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override;

  // The screen component while the screen exists, else nullptr.
  UIDebugMenu* menu() const;

 protected:
  void CreateUI() override;

 private:
  engine::Ref<UIDebugMenu> _uiDebugMenu;
};

}  // namespace Korvane::Core::DebugMenu
