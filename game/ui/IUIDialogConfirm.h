#pragma once
#include <functional>
#include <string>

// What the screen manager needs of the yes/no dialog in the DialogConfirm and
// DialogConfirmLeaveApp slots; the dialog class implements it next to UIBase.
class IUIDialogConfirm {
 public:
  virtual ~IUIDialogConfirm() = default;
  // Opens the dialog with the question and the given button labels; either callback may be empty.
  virtual void Show(const std::string& question, const std::string& button1, const std::string& button2,
                    std::function<void()> onYesCallback, std::function<void()> onNoCallback) = 0;
  // Opens the dialog with the localised Yes and No labels.
  virtual void Show(const std::string& question, std::function<void()> onYesCallback,
                    std::function<void()> onNoCallback) = 0;
};
