#pragma once
#include <functional>
#include <string_view>

namespace Korvane::Core::EULA {

// The screen service that shows the end-user licence agreement, found in the service registry under "eula ui".
class IEULAUIService {
 public:
  virtual ~IEULAUIService() = default;

  // Shows the page's screen, making it first when it does not exist.
  virtual void ShowUI() = 0;
  // Hides the page's screen.
  virtual void HideUI() = 0;
  // Makes the screen from the prefab uiResourceName (the service's default when empty), hidden.
  virtual void Init(std::string_view uiResourceName = {}) = 0;
  // Destroys the screen and forgets it.
  virtual void Dismiss() = 0;
  // Hides the screen and runs the done callbacks in the order they were added.
  virtual void OnDoneClick() = 0;
  // Adds a done callback; the earlier ones stay.
  virtual void SetOnDoneCallback(std::function<void()> callback) = 0;
};

}  // namespace Korvane::Core::EULA
