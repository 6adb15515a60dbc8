#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/IUIDialogMessage.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The one-button message (slots DialogMessage and DialogMessageIOS): OK runs the callback and
// closes the dialog. It plays no sound.
class UIDialogMessage : public UIBase, public IUIDialogMessage {
  DODA_DESCRIBED_COMPONENT(UIDialogMessage)

 public:
  UIDialogMessage() = default;

  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Button> buttonOK;
  engine::Ref<engine::Text> textButtonOK;

  void Describe(engine::Fields& f) override;
  // First frame: wires the OK button.
  void Start() override;

  using UIBase::Show;
  // Opens the dialog with the message and the button label; the callback replaces an earlier one.
  void Show(const std::string& message, const std::string& buttonText, std::function<void()> onCallback) override;

 private:
  void OnOK();

  std::function<void()> _onCallback;
};
