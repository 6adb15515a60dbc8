/*
 * Runs the age gate through one reference to its screen. CreateUI finds the screen on the canvas
 * made by the base class; showing, hiding and the done button then work on it, and Dismiss empties
 * it. Without a screen these calls do nothing, except that ShowUI first tries to create one.
 */
#include "korvane/age_verification/AgeVerifcationUIService.h"

#include "engine/core/Node.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/utils/WallClock.h"

namespace Korvane::Core::AgeVerification {

void AgeVerifcationUIService::ShowUI(bool useApplicationAgeAsStart) {
  if (!_uiAgeVerification) Init(_uiResourcesName);
  if (UIAgeVerification* screen = _uiAgeVerification.get()) screen->Show(useApplicationAgeAsStart);
}

void AgeVerifcationUIService::HideUI() {
  if (UIAgeVerification* screen = _uiAgeVerification.get()) screen->Hide();
}

void AgeVerifcationUIService::CreateUI() {
  BaseUIService::CreateUI();
  engine::Node* root = canvas();
  _uiAgeVerification = root ? root->GetComponentInChildren<UIAgeVerification>(true) : nullptr;
  if (UIAgeVerification* screen = _uiAgeVerification.get()) screen->Hide();
}

void AgeVerifcationUIService::Dismiss() {
  BaseUIService::Dismiss();
  _uiAgeVerification.reset();
}

void AgeVerifcationUIService::OnDoneClick() {
  UIAgeVerification* screen = _uiAgeVerification.get();
  if (!screen) return;
  Utils::DateTime birthday = screen->GetBirthDay();
  // Calendar years only: month and day do not count.
  const int age = Utils::WallClock::Now().Year() - birthday.Year();
  // With a minimum of 1, a birthday in December 2023 passes in January 2024 (2024 - 2023 = 1),
  // while one in 2024 gives 0 and leaves the screen open.
  if (age < _minimumAge) {
    screen->ShowInvalidAgeWarning();
    return;
  }
  HideUI();
  // Stored before the base class handles the click, so the done callbacks can already read the new
  // birthday.
  KorvaneApplication::instance().SetDateOfBirth(birthday);
  BaseUIService::OnDoneClick();
}

void AgeVerifcationUIService::OnCancelClick() {
  HideUI();
  // Runs a copy, so a callback that replaces the cancel callback does not destroy itself while
  // running.
  if (auto callback = _onCanacelCallback) callback();
}

}  // namespace Korvane::Core::AgeVerification
