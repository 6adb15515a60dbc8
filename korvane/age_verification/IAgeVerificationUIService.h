#pragma once
#include <functional>
#include <string_view>

namespace Korvane::Core::AgeVerification {

// The age gate: a screen service that asks for the user's date of birth and stores it when the
// age reaches a minimum. Found in the service registry under "ageVerification"; this app
// registers none.
class IAgeVerificationUIService {
 public:
  virtual ~IAgeVerificationUIService() = default;

  // Shows the gate (making its screen first), starting from the stored birthday or from today.
  virtual void ShowUI(bool useApplicationAgeAsStart) = 0;
  // Hides the gate.
  virtual void HideUI() = 0;
  // Makes the screen from the prefab uiResourceName (the default when empty), hidden.
  virtual void Init(std::string_view uiResourceName = {}) = 0;
  // Destroys the screen and forgets it.
  virtual void Dismiss() = 0;
  // The done button: accepts the chosen birthday when old enough, then runs the done callbacks.
  virtual void OnDoneClick() = 0;
  // The cancel button: hides the gate and runs the cancel callback; nothing is stored.
  virtual void OnCancelClick() = 0;
  // Adds a done callback; the earlier ones stay.
  virtual void SetOnDoneCallback(std::function<void()> callback) = 0;
  // Replaces the cancel callback.
  virtual void SetOnCancelCallback(std::function<void()> callback) = 0;
  // The lowest age (in calendar years) the gate accepts.
  virtual void SetMinimumAge(int minAge) = 0;
};

}  // namespace Korvane::Core::AgeVerification
