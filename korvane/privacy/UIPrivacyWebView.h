#pragma once
#include <string>

#include "korvane/core/UIPolicyWebView.h"

namespace engine {
class Fields;
}

namespace Korvane::Core::Privacy {

// The privacy policy's screen: the HTML text resource `privacyLang` in a web view.
class UIPrivacyWebView : public UIPolicyWebView {
  DODA_COMPONENT(UIPrivacyWebView)

 public:
  UIPrivacyWebView() = default;
  UIPrivacyWebView(const UIPrivacyWebView&) = default;

  // The text resource holding the page.
  std::string privacyLang = "English";

  void Describe(engine::Fields& f) override;

 protected:
  const std::string& pageResource() const override { return privacyLang; }
  void OpenPolicyPage() override;
};

}  // namespace Korvane::Core::Privacy
