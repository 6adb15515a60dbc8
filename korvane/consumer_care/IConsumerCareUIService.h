#pragma once
#include <string_view>

namespace Korvane::Core::ConsumerCare {

// The screen service that shows the consumer-care contact text, found in the service registry
// under "consumer care ui".
class IConsumerCareUIService {
 public:
  virtual ~IConsumerCareUIService() = default;

  // Shows the contact screen, making it first when it does not exist.
  virtual void ShowUI() = 0;
  // Hides the contact screen.
  virtual void HideUI() = 0;
  // Makes the screen from the prefab uiResourceName (the service's default when empty), hidden.
  virtual void Init(std::string_view uiResourceName = {}) = 0;
  // Destroys the screen and forgets it.
  virtual void Dismiss() = 0;
  // Replaces the contact text (rich text) shown from now on.
  virtual void SetContentsText(std::string_view text) = 0;
};

}  // namespace Korvane::Core::ConsumerCare
