#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/IUIDialogConfirm.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The yes/no confirmation (slots DialogConfirm and DialogConfirmLeaveApp). Each button runs its
// callback, then closes the dialog and plays its tap sound; the optional X button acts as No.
class UIDialogConfirm : public UIBase, public IUIDialogConfirm {
  DODA_DESCRIBED_COMPONENT(UIDialogConfirm)

 public:
  UIDialogConfirm() = default;

  // The question, set in the scene.
  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Button> buttonYes;
  engine::Ref<engine::Button> buttonNo;
  // A close button that acts as No; may be absent.
  engine::Ref<engine::Button> buttonX;
  engine::Ref<engine::Text> textButtonYes;
  engine::Ref<engine::Text> textButtonNo;

  void Describe(engine::Fields& f) override;
  // First frame: wires the buttons.
  void Start() override;

  using UIBase::Show;
  // Opens the dialog with the question and the button labels; the callbacks replace earlier ones.
  void Show(const std::string& question, const std::string& button1, const std::string& button2,
            std::function<void()> onYesCallback, std::function<void()> onNoCallback) override;
  // Opens the dialog with the localised Yes and No labels.
  void Show(const std::string& question, std::function<void()> onYesCallback,
            std::function<void()> onNoCallback) override;

 private:
  void OnNo();
  void OnYes();

  std::function<void()> _onNoCallback;
  std::function<void()> _onYesCallback;
};
