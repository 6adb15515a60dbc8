#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "korvane/age_verification/IAgeVerificationUIService.h"
#include "korvane/core/BaseUIService.h"
#include "korvane/core/ServiceRegistry.h"

namespace Korvane::Core {

// A legal page's screen service (the privacy policy, the licence agreement): shows the page on
// a screen made from the service's prefab, and keeps the address of the external policy page
// with whether opening it asks for the user's age first. Until the page's web-view screen
// exists, the screen's root node is what is shown and hidden. `IService` is the page's
// interface as the registry knows it.
template <class IService>
class PolicyPageUIService : public BaseUIService, public IService {
 public:
  // The maker's app privacy notice for the United States: the external page by default.
  static constexpr std::string_view DEFAULT_USA_URL = "https://www.korvane.example/privacy/app-notice-us";

  void ShowUI() override {
    if (!_canvas) Init(_uiResourcesName);
    if (engine::Node* screen = canvas()) screen->SetActive(true);
  }
  void HideUI() override {
    if (engine::Node* screen = canvas()) screen->SetActive(false);
  }
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override { BaseUIService::Dismiss(); }
  void OnDoneClick() override {
    HideUI();
    BaseUIService::OnDoneClick();
  }
  void SetOnDoneCallback(std::function<void()> callback) override {
    BaseUIService::SetOnDoneCallback(std::move(callback));
  }

  // Keeps the external page's address and the age confirmation flag; the short policy text
  // and the button label are accepted and not used.
  void SetPolicy(std::string_view, std::string_view, std::string_view urlPolicy, bool confirmAgeOnUrlClick) {
    _urlPolicy = std::string(urlPolicy);
    _confirmAgeOnUrlClick = confirmAgeOnUrlClick;
  }
  // DEFAULT_USA_URL.
  std::string GetDefualtPolicyURl() const { return std::string(DEFAULT_USA_URL); }
  // Opens the external policy page in the system browser; with age confirmation on, only once
  // the age gate has accepted an age of at least 18 (a cancel opens nothing; with no age gate
  // service registered, nothing is opened and a warning is logged).
  void OpenPolicyUrl() {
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
    ageGate->SetOnDoneCallback([url = _urlPolicy] { engine::Devices::urlOpener()->OpenURL(url); });
    ageGate->ShowUI(false);
  }
  // The external page's address.
  const std::string& policyUrl() const { return _urlPolicy; }
  // Whether opening the external page asks for the user's age first (true by default).
  void SetConfirmAgeOnUrlClick(bool confirm) { _confirmAgeOnUrlClick = confirm; }
  bool GetConfirmAgeOnUrlClick() const { return _confirmAgeOnUrlClick; }

 protected:
  // The base creation, then the new screen is hidden until ShowUI.
  void CreateUI() override {
    BaseUIService::CreateUI();
    HideUI();
  }

 private:
  bool _confirmAgeOnUrlClick = true;
  std::string _urlPolicy{DEFAULT_USA_URL};
};

}  // namespace Korvane::Core
