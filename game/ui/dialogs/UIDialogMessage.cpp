/*
 * Keeps the callback given to Show until the OK tap, when OnOK runs it and then hides the dialog.
 */
#include "game/ui/dialogs/UIDialogMessage.h"

#include <utility>

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/dialogs/DialogFit.h"

void UIDialogMessage::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("textMessage", textMessage)("buttonOK", buttonOK)("textButtonOK", textButtonOK);
}

void UIDialogMessage::Start() {
  if (!buttonOK) return;
  buttonOK->onClick.AddListener([self = engine::Ref<UIDialogMessage>(this)] {
    if (self) self->OnOK();
  });
}

void UIDialogMessage::OnOK() {
  if (_onCallback) _onCallback();
  Hide();
}

void UIDialogMessage::Show(const std::string& message, const std::string& buttonText,
                           std::function<void()> onCallback) {
  _onCallback = std::move(onCallback);
  UIBase::Show();
  if (textMessage) {
    // Must come before FitToMessage, which measures the text as it stands: the other way round,
    // the card would be sized for the previous message.
    textMessage->SetText(message);
    DialogFit::FitToMessage(*textMessage);
  }
  if (textButtonOK) textButtonOK->SetText(buttonText);
}
