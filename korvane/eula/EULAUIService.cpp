/*
 * Switches the licence screen's canvas node on and off, making the screen on the first ShowUI.
 */
#include "korvane/eula/EULAUIService.h"

namespace Korvane::Core::EULA {

void EULAUIService::ShowUI() {
  if (!_canvas) Init(_uiResourcesName);
  if (engine::Node* screen = canvas()) screen->SetActive(true);
}

void EULAUIService::HideUI() {
  if (engine::Node* screen = canvas()) screen->SetActive(false);
}

void EULAUIService::OnDoneClick() {
  // Comes first, so the screen is already off when the base class handles the click.
  HideUI();
  BaseUIService::OnDoneClick();
}

// The two unnamed texts are ignored.
void EULAUIService::SetPolicy(std::string_view, std::string_view, std::string_view urlPolicy,
                              bool confirmAgeOnUrlClick) {
  _urlPolicy = std::string(urlPolicy);
  _confirmAgeOnUrlClick = confirmAgeOnUrlClick;
}

void EULAUIService::CreateUI() {
  BaseUIService::CreateUI();
  HideUI();
}

}  // namespace Korvane::Core::EULA
