#include "korvane/privacy/PrivacyUIService.h"

namespace Korvane::Core::Privacy {

void PrivacyUIService::ShowUI() {
  if (!_canvas) Init(_uiResourcesName);
  if (engine::Node* screen = canvas()) screen->SetActive(true);
}

void PrivacyUIService::HideUI() {
  if (engine::Node* screen = canvas()) screen->SetActive(false);
}

void PrivacyUIService::OnDoneClick() {
  HideUI();
  BaseUIService::OnDoneClick();
}

void PrivacyUIService::SetPolicy(std::string_view, std::string_view, std::string_view urlPolicy,
                                  bool confirmAgeOnUrlClick) {
  _urlPolicy = std::string(urlPolicy);
  _confirmAgeOnUrlClick = confirmAgeOnUrlClick;
}

void PrivacyUIService::CreateUI() {
  BaseUIService::CreateUI();
  HideUI();
}

}  // namespace Korvane::Core::Privacy
