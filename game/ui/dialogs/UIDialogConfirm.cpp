/*
 * Runs a two-choice dialog: Show stores the callbacks and fills in the texts, and a later tap goes
 * through OnYes or OnNo, which run the stored callback, hide the dialog and play a sound. Taps
 * reach those methods only once Start has wired the buttons. The shorter Show looks up the two
 * localised labels and hands over to the longer one.
 */
#include "game/ui/dialogs/UIDialogConfirm.h"

#include <utility>

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/dialogs/DialogFit.h"

void UIDialogConfirm::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("textMessage", textMessage)("buttonYes", buttonYes)("buttonNo", buttonNo)("buttonX", buttonX);
  f("textButtonYes", textButtonYes)("textButtonNo", textButtonNo);
}

void UIDialogConfirm::Start() {
  // Each listener tests this reference first, so a tap does nothing when it no longer yields a
  // dialog.
  engine::Ref<UIDialogConfirm> self(this);
  if (buttonNo) buttonNo->onClick.AddListener([self] {
    if (self) self->OnNo();
  });
  if (buttonX) buttonX->onClick.AddListener([self] {
    if (self) self->OnNo();
  });
  if (buttonYes) buttonYes->onClick.AddListener([self] {
    if (self) self->OnYes();
  });
}

void UIDialogConfirm::OnNo() {
  // Called before hiding, so that the callback may open another dialog or switch screens.
  if (_onNoCallback) _onNoCallback();
  Hide();
  PlaySfx(SoundEffects::TapNegagive);
}

void UIDialogConfirm::OnYes() {
  // An empty callback is skipped, since calling an empty std::function throws; the tap still
  // closes the dialog.
  if (_onYesCallback) _onYesCallback();
  Hide();
  PlaySfx(SoundEffects::TapAffirmative);
}

void UIDialogConfirm::Show(const std::string& question, const std::string& button1, const std::string& button2,
                           std::function<void()> onYesCallback, std::function<void()> onNoCallback) {
  UIBase::Show();
  _onYesCallback = std::move(onYesCallback);
  _onNoCallback = std::move(onNoCallback);
  if (textMessage) {
    // The text goes in before the fit, because the card is sized from the message's current text.
    textMessage->SetText(question);
    DialogFit::FitToMessage(*textMessage);
  }
  if (textButtonYes) textButtonYes->SetText(button1);
  if (textButtonNo) textButtonNo->SetText(button2);
  PlaySfx(SoundEffects::PopUp);
}

void UIDialogConfirm::Show(const std::string& question, std::function<void()> onYesCallback,
                           std::function<void()> onNoCallback) {
  LocalizationManager* localization = LocalizationManager::instance();
  // Without a localisation manager both labels are empty strings and the dialog still opens.
  std::string yes = localization ? localization->GetLocalized(LocalizationKeys::ID_Yes) : std::string();
  std::string no = localization ? localization->GetLocalized(LocalizationKeys::ID_No) : std::string();
  Show(question, yes, no, std::move(onYesCallback), std::move(onNoCallback));
}
