/*
 * Opens, shows and hides the policy screen, and opens the policy's web address either at once or
 * behind an age gate. SetPolicy stores the address and the gate flag that OpenPolicyUrl reads, so
 * it has to run before the page is requested.
 */
#include "korvane/privacy/PrivacyUIService.h"

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "korvane/age_verification/IAgeVerificationUIService.h"
#include "korvane/core/ServiceRegistry.h"

namespace Korvane::Core::Privacy {

void PrivacyUIService::ShowUI() {
  if (!_canvas) Init(_uiResourcesName);
  // Tested again after Init, so a screen that could not be made is skipped.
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

void PrivacyUIService::OpenPolicyUrl() {
  if (!_confirmAgeOnUrlClick) {
    engine::Devices::urlOpener()->OpenURL(_urlPolicy);
    return;
  }
  auto* ageGate = ServiceRegistry::instance().GetService<AgeVerification::IAgeVerificationUIService>();
  if (!ageGate) {
    engine::Debug::LogWarning("No age verification service: the policy page is not opened");
    return;
  }
  ageGate->SetMinimumAge(18);
  // The callback holds its own copy of the address, so a later SetPolicy does not change the page
  // this gate leads to.
  ageGate->SetOnDoneCallback([url = _urlPolicy] { engine::Devices::urlOpener()->OpenURL(url); });
  ageGate->ShowUI(false);
}

void PrivacyUIService::CreateUI() {
  BaseUIService::CreateUI();
  // A new screen starts hidden; ShowUI activates it after Init.
  HideUI();
}

}  // namespace Korvane::Core::Privacy
