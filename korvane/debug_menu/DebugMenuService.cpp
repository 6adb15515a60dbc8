/*
 * Makes the debug screen on demand and forwards show and hide calls to the UIDebugMenu component
 * that CreateUI finds under the canvas.
 */
#include "korvane/debug_menu/DebugMenuService.h"

#include "engine/core/Node.h"
#include "korvane/debug_menu/UIDebugMenu.h"

namespace Korvane::Core::DebugMenu {

void DebugMenuService::ShowUI() {
  if (!_uiDebugMenu) Init(_uiResourcesName);
  // Tested again because CreateUI leaves the reference empty when there is no canvas or no menu
  // component in it.
  if (_uiDebugMenu) _uiDebugMenu->Show();
}

void DebugMenuService::HideUI() {
  if (_uiDebugMenu) _uiDebugMenu->Hide();
}

void DebugMenuService::Dismiss() {
  BaseUIService::Dismiss();
  _uiDebugMenu = {};
}

UIDebugMenu* DebugMenuService::menu() const { return _uiDebugMenu.get(); }

void DebugMenuService::CreateUI() {
  BaseUIService::CreateUI();
  engine::Node* root = canvas();
  if (!root) return;
  _uiDebugMenu = root->GetComponentInChildren<UIDebugMenu>(true);
  if (!_uiDebugMenu) return;
  _uiDebugMenu->node().SetActive(true);
  _uiDebugMenu->Hide();
}

}  // namespace Korvane::Core::DebugMenu
