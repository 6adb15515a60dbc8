#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "korvane/consumer_care/IConsumerCareUIService.h"
#include "korvane/consumer_care/UIConsumerCare.h"
#include "korvane/core/BaseUIService.h"

namespace Korvane::Core::ConsumerCare {

// Shows the consumer-care contact text on a screen made from the prefab "Canvas_ConsumerCare".
class ConsumerCareUIService : public BaseUIService, public IConsumerCareUIService {
 public:
  // The contact text shown until SetContentsText gives another (rich text).
  static constexpr std::string_view DEFAULT_MESSAGE =
      "<b>Contact us</b>\nDo you have a support request or suggestion? We want to hear from you. Posting issues in a "
      "review doesn't allow us to get back to you promptly. Please email our support team.";

  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "consumer care ui"; }
  // "Canvas_ConsumerCare".
  std::string GetDefaultResourceName() const override { return "Canvas_ConsumerCare"; }

  void ShowUI() override;
  void HideUI() override;
  void Init(std::string_view uiResourceName = {}) override { BaseUIService::Init(uiResourceName); }
  void Dismiss() override;
  void SetContentsText(std::string_view text) override;
  // The screen component while the screen exists, else nullptr.
  UIConsumerCare* screen() const { return _uiConsumerCare.get(); }

 protected:
  // The base creation, then the screen is found, given the text and hidden until ShowUI.
  void CreateUI() override;

 private:
  engine::Ref<UIConsumerCare> _uiConsumerCare;
  std::string _contents{DEFAULT_MESSAGE};
};

}  // namespace Korvane::Core::ConsumerCare
