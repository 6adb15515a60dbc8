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
#include "korvane/core/AppAddresses.h"
#include "korvane/core/BaseUIService.h"
#include "korvane/core/ServiceRegistry.h"

namespace Korvane::Core {

// The legal page whose request the age gate answers now: one gate serves every page, and only
// the latest request, if not cancelled, opens its page.
inline const void* g_ageGateRequester = nullptr;

// A legal page's screen service (the privacy policy, the licence agreement): shows the page on
// a screen made from the service's prefab, and keeps the address of the external policy page
// with whether opening it asks for the user's age first. `IService` is the page's interface as
// the registry knows it, `Screen` the web-view screen component found in the prefab; a prefab
// without one has its root node shown and hidden instead.
template <class IService, class Screen>
class PolicyPageUIService : public BaseUIService, public IService {
 public:
  // The maker's app privacy notice for the United States, as built in (the deployment's own
  // address, AppAddresses::Current().privacyPolicy, is the external page by default).
  static constexpr std::string_view DEFAULT_USA_URL = AppAddresses::DEFAULT_PRIVACY_POLICY;

  void ShowUI() override {
    if (!_canvas) Init(_uiResourcesName);
    if (Screen* screen = _screen.get()) {
      screen->Show();
    } else if (engine::Node* root = canvas()) {
      root->SetActive(true);
    }
  }
  void HideUI() override {
    if (Screen* screen = _screen.get()) {
      screen->Hide();
    } else if (engine::Node* root = canvas()) {
      root->SetActive(false);
    }
  }
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override {
    BaseUIService::Dismiss();
    _screen.reset();
  }
  // The page's screen component while the screen exists, else nullptr.
  Screen* screen() const { return _screen.get(); }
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
  // the age gate has accepted an age of at least 18 (with no age gate service registered,
  // nothing is opened and a warning is logged). Each request opens the page at most once; a
  // cancel ends the request, and a later request (of this page or another) replaces it.
  void OpenPolicyUrl() {
    if (!_confirmAgeOnUrlClick) {
      AppAddresses::Open(policyUrl());
      return;
    }
    auto* ageGate = ServiceRegistry::instance().GetService<AgeVerification::IAgeVerificationUIService>();
    if (!ageGate) {
      engine::Debug::LogWarning("No age verification service: the policy page is not opened");
      return;
    }
    ageGate->SetMinimumAge(18);
    g_ageGateRequester = this;
    // The gate keeps every done callback it is given: this page adds one once, and it acts only
    // while this page's request is the one open.
    if (_ageGateCalling != ageGate) {
      _ageGateCalling = ageGate;
      ageGate->SetOnDoneCallback([this] {
        if (g_ageGateRequester != this) return;
        g_ageGateRequester = nullptr;
        AppAddresses::Open(policyUrl());
      });
    }
    ageGate->SetOnCancelCallback([] { g_ageGateRequester = nullptr; });
    ageGate->ShowUI(false);
  }
  // The external page's address: the one SetPolicy gave, else the deployment's.
  const std::string& policyUrl() const { return _urlPolicy.empty() ? AppAddresses::Current().privacyPolicy : _urlPolicy; }
  // Whether opening the external page asks for the user's age first (true by default).
  void SetConfirmAgeOnUrlClick(bool confirm) { _confirmAgeOnUrlClick = confirm; }
  bool GetConfirmAgeOnUrlClick() const { return _confirmAgeOnUrlClick; }

 protected:
  // The base creation, then the page's screen is found and hidden until ShowUI.
  void CreateUI() override {
    BaseUIService::CreateUI();
    engine::Node* root = canvas();
    _screen = root ? root->template GetComponentInChildren<Screen>(true) : nullptr;
    // Hidden directly: the screen's own Hide waits for its web view, made on its first frame.
    if (Screen* screen = _screen.get()) {
      screen->node().SetActive(false);
    } else if (root) {
      root->SetActive(false);
    }
  }

 private:
  engine::Ref<Screen> _screen;
  // The age gate this page has given its done callback to. (Services live as long as the
  // process, so the callback may hold this page.)
  AgeVerification::IAgeVerificationUIService* _ageGateCalling = nullptr;
  bool _confirmAgeOnUrlClick = true;
  // Empty until SetPolicy: the deployment's address.
  std::string _urlPolicy;
};

}  // namespace Korvane::Core
