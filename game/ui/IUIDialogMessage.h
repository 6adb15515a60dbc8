#pragma once
#include <functional>
#include <string>

// What the screen manager needs of the one-button message dialog in the DialogMessage and
// DialogMessageIOS slots.
class IUIDialogMessage {
 public:
  virtual ~IUIDialogMessage() = default;
  // Opens the dialog with the message and the button label; the callback may be empty.
  virtual void Show(const std::string& message, const std::string& buttonText, std::function<void()> onCallback) = 0;
};
