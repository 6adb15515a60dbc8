#pragma once
#include <functional>
#include <string>

// What the screen manager needs of the time entry dialog in the DialogEnterTime slot.
class IUIDialogEnterTime {
 public:
  virtual ~IUIDialogEnterTime() = default;
  // Opens the dialog on a time such as "7:05PM"; Yes hands back the chosen time in that form.
  virtual void Show(const std::string& time, const std::string& question,
                    std::function<void(const std::string&)> onYesCallback, std::function<void()> onNoCallback) = 0;
};
