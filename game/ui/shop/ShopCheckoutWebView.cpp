/*
 * Runs one web view for the component: Start creates it and hooks its callbacks, and the show and
 * hide methods steer it afterwards. They share the stored link: ShowLink writes it, Start loads
 * one that was given early, and the error callback prints it on the replacement page. Before Start
 * there is no view, so those methods skip their view calls.
 */
#include "game/ui/shop/ShopCheckoutWebView.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/ScreenActions.h"

void ShopCheckoutWebView::Describe(engine::Fields& f) {
  f("buttonBack", buttonBack)("webViewTargetLocation", webViewTargetLocation);
}

void ShopCheckoutWebView::Start() {
  engine::Ref<ShopCheckoutWebView> self(this);
  // Nothing here ties the view's visibility to the node's active state, so closing switches off
  // both. The Ref is tested because the component may be gone by then.
  if (buttonBack) buttonBack->onClick.AddListener([self] {
    if (!self) return;
    self->node().SetActive(false);
    if (self->_webView) self->_webView->SetVisibility(false);
  });
  if (!_webView) _webView = engine::Devices::webViews()->Create();
  engine::IWebView::Callbacks callbacks;
  callbacks.onMessage = [](const std::string& message) { engine::Debug::Log(fmt::format("CallFromJS[{}]", message)); };
  callbacks.onError = [self](const std::string& error) {
    engine::Debug::Log(fmt::format("CallOnError[{}]", error));
    // A page that cannot load leaves no blank or half page: the user is told in words.
    if (self && self->_webView) self->_webView->LoadHTML(UnavailablePage(self->_link), "");
  };
  callbacks.onLoaded = [self](const std::string& page) {
    engine::Debug::Log(fmt::format("CallOnLoaded[{}]", page));
    if (self && self->_webView) self->_webView->EvaluateJS("Doda.call('ua=' + navigator.userAgent)");
  };
  _webView->Init(std::move(callbacks), false, "");
  if (webViewTargetLocation) {
    float y = engine::RectTransform::GetPosition(*webViewTargetLocation).y;
    engine::Debug::Log(fmt::format("Webview Object pos: {}", y));
    // The cast drops the fraction: a marker at y = 905 gives a top margin of 301.
    _webView->SetMargins(0, static_cast<int>(y / 3), 0, 0);
  }
  _webView->SetVisibility(false);
  // An empty link (nothing asked for yet) loads nothing.
  if (!_link.empty()) _webView->LoadURL(_link);
}

std::string ShopCheckoutWebView::UnavailablePage(const std::string& address) {
  // Reads each source character once, so the ampersands it adds are not escaped again: "1&<2"
  // becomes "1&amp;&lt;2".
  auto escape = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
      }
    }
    return out;
  };
  // fmt turns doubled braces into the single ones CSS needs; the two {} take the message, then the
  // address.
  return fmt::format(
      "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
      "<style>body{{background:#FFF4DC;color:#2B1B3D;font-family:sans-serif;text-align:center;padding:3em 1.5em}}"
      "p{{font-size:1.3em}}code{{word-break:break-all;opacity:.7}}</style></head><body>"
      "<p>{}</p><p><code>{}</code></p></body></html>",
      escape(ScreenActions::Localized(LocalizationKeys::ID_PageUnavailable)), escape(address));
}

void ShopCheckoutWebView::Show() {
  if (_webView) _webView->SetVisibility(true);
}

void ShopCheckoutWebView::Hide() {
  if (_webView) _webView->SetVisibility(false);
}

// Unlike a link, the text is not kept: before Start this only activates the node.
void ShopCheckoutWebView::ShowHTML(const std::string& html) {
  node().SetActive(true);
  if (!_webView) return;
  _webView->SetVisibility(true);
  _webView->LoadHTML(html, "");
}

void ShopCheckoutWebView::ShowLink(const std::string& link) {
  _link = link;
  node().SetActive(true);
  if (!_webView) return;
  _webView->SetVisibility(true);
  _webView->LoadURL(link);
  engine::Debug::Log(link);
}
