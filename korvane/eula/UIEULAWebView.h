#pragma once
#include <string>

#include "korvane/core/UIPolicyWebView.h"

namespace engine {
class Fields;
}

namespace Korvane::Core::EULA {

// The licence agreement's screen: the HTML text resource `eulaLang` in a web view.
class UIEULAWebView : public UIPolicyWebView {
  DODA_COMPONENT(UIEULAWebView)

 public:
  UIEULAWebView() = default;
  UIEULAWebView(const UIEULAWebView&) = default;

  // The text resource holding the page.
  std::string eulaLang = "EULA";

  void Describe(engine::Fields& f) override;

 protected:
  const std::string& pageResource() const override { return eulaLang; }
  void OpenPolicyPage() override;
};

}  // namespace Korvane::Core::EULA
