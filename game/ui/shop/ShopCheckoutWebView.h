#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/devices/IWebView.h"
#include "engine/ui/Button.h"

namespace engine {
class Fields;
}

// A web page (an address or an HTML text) shown inside the app in a web view whose top edge
// follows a marker of the layout, with a back button that closes it. The web view is made on
// the first frame; a link given before that is loaded then. A page that cannot be loaded is
// replaced by a page saying so, with its address.
class ShopCheckoutWebView : public engine::Component {
  DODA_DESCRIBED_COMPONENT(ShopCheckoutWebView)

 public:
  ShopCheckoutWebView() = default;

  engine::Ref<engine::Button> buttonBack;
  // Where the web view's top edge goes: top margin = its world height / 3.
  engine::Ref<engine::Node> webViewTargetLocation;

  void Describe(engine::Fields& f) override;
  // First frame: wires the back button, makes, places and loads the web view (hidden).
  void Start() override;

  // Makes an existing web view visible.
  void Show();
  // Makes an existing web view invisible.
  void Hide();
  // Shows this node and an HTML text in the web view.
  void ShowHTML(const std::string& html);
  // Keeps the link and shows this node; an existing web view shows and loads it at once.
  void ShowLink(const std::string& link);

  const std::string& link() const { return _link; }
  // The page shown in place of an address that could not be loaded.
  static std::string UnavailablePage(const std::string& address);
  engine::IWebView* webView() const { return _webView.get(); }

 private:
  // A copy also keeps the link; it makes its own web view.
  void CopyRuntimeState(const ShopCheckoutWebView& other) { _link = other._link; }

  std::unique_ptr<engine::IWebView> _webView;
  std::string _link;
};
