#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "korvane/eula/IEULAUIService.h"
#include "korvane/core/BaseUIService.h"

namespace Korvane::Core::EULA {

// Shows the end-user licence agreement on a screen made from the prefab "Canvas_EULA", and keeps the address of
// the external policy page with whether opening it asks for the user's age first.
// Until the page's web-view screen exists, the screen's root node is what is shown and hidden.
class EULAUIService : public BaseUIService, public IEULAUIService {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "eula ui"; }
  // The maker's app privacy notice for the United States: the external page by default.
  static constexpr std::string_view DEFAULT_USA_URL = "https://www.korvane.example/privacy/app-notice-us";

  // "Canvas_EULA".
  std::string GetDefaultResourceName() const override { return "Canvas_EULA"; }
  void ShowUI() override;
  void HideUI() override;
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override { BaseUIService::Dismiss(); }
  void OnDoneClick() override;
  void SetOnDoneCallback(std::function<void()> callback) override {
    BaseUIService::SetOnDoneCallback(std::move(callback));
  }

  // Keeps the external page's address and the age confirmation flag; the short policy text
  // and the button label are accepted and not used.
  void SetPolicy(std::string_view shortPolicy, std::string_view urlButtonLabel, std::string_view urlPolicy,
                 bool confirmAgeOnUrlClick);
  // DEFAULT_USA_URL.
  std::string GetDefualtPolicyURl() const { return std::string(DEFAULT_USA_URL); }
  // Opens the external policy page in the system browser; with age confirmation on, only once
  // the age gate has accepted an age of at least 18 (a cancel opens nothing; with no age gate
  // service registered, nothing is opened and a warning is logged).
  void OpenPolicyUrl();
  // The external page's address.
  const std::string& policyUrl() const { return _urlPolicy; }
  // Whether opening the external page asks for the user's age first (true by default).
  void SetConfirmAgeOnUrlClick(bool confirm) { _confirmAgeOnUrlClick = confirm; }
  bool GetConfirmAgeOnUrlClick() const { return _confirmAgeOnUrlClick; }

 protected:
  // The base creation, then the new screen is hidden until ShowUI.
  void CreateUI() override;

 private:
  bool _confirmAgeOnUrlClick = true;
  std::string _urlPolicy{DEFAULT_USA_URL};
};

}  // namespace Korvane::Core::EULA
