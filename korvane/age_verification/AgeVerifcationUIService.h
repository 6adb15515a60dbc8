#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "korvane/age_verification/IAgeVerificationUIService.h"
#include "korvane/age_verification/UIAgeVerification.h"
#include "korvane/core/BaseUIService.h"

namespace Korvane::Core::AgeVerification {

// The age gate service: its screen (prefab "Canvas_AgeVerification") asks for a date of birth;
// done accepts it when the age in calendar years reaches the minimum, stores it as the user's
// birthday and runs the done callbacks; cancel stores nothing.
class AgeVerifcationUIService : public BaseUIService, public IAgeVerificationUIService {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "ageVerification"; }
  // "Canvas_AgeVerification".
  std::string GetDefaultResourceName() const override { return "Canvas_AgeVerification"; }

  void ShowUI(bool useApplicationAgeAsStart) override;
  void HideUI() override;
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override;
  void OnDoneClick() override;
  void OnCancelClick() override;
  void SetOnDoneCallback(std::function<void()> callback) override {
    BaseUIService::SetOnDoneCallback(std::move(callback));
  }
  void SetOnCancelCallback(std::function<void()> callback) override { _onCanacelCallback = std::move(callback); }
  void SetMinimumAge(int minAge) override { _minimumAge = minAge; }

  int minimumAge() const { return _minimumAge; }
  // The gate's screen component while its screen exists, else nullptr.
  UIAgeVerification* screen() const { return _uiAgeVerification.get(); }

 protected:
  // The base creation, then the screen component is found and hidden.
  void CreateUI() override;

 private:
  engine::Ref<UIAgeVerification> _uiAgeVerification;
  std::function<void()> _onCanacelCallback;
  int _minimumAge = 1;
};

}  // namespace Korvane::Core::AgeVerification
