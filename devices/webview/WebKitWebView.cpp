/*
 * Shows a web page through a separate helper process, driven by JSON messages with an "op" and
 * answering with events that have an "ev". The page, margins and Init settings are kept here,
 * because the helper lives only while the view is visible and each new one must be told everything
 * again. Init therefore has to come before the view is first shown. Poll collects the helper's
 * events, and Deliver hands them to the callbacks later, on the engine's main thread.
 */
#include "devices/webview/WebKitWebView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "devices/webview/WebKitWebViews.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"

// The owner holds a plain pointer until the destructor removes it, so it must outlive the view.
WebKitWebView::WebKitWebView(WebKitWebViews& owner) : owner_(owner) { owner_.views_.push_back(this); }

WebKitWebView::~WebKitWebView() {
  *alive_ = false;
  std::erase(owner_.views_, this);
}

void WebKitWebView::Init(Callbacks callbacks, bool transparent, const std::string& userAgent) {
  callbacks_ = std::move(callbacks);
  transparent_ = transparent;
  userAgent_ = userAgent;
}

void WebKitWebView::LoadURL(const std::string& url) {
  // Kept even with no helper running: Start sends it, and showing the view again loads the last
  // page given.
  page_ = Page{false, url, {}};
  if (helper_) SendPage();
}

void WebKitWebView::LoadHTML(const std::string& html, const std::string& baseUrl) {
  page_ = Page{true, html, baseUrl};
  if (helper_) SendPage();
}

void WebKitWebView::EvaluateJS(const std::string& script) {
  // Unlike a page, a script is not kept: without a helper it is dropped.
  if (helper_) helper_->Send({{"op", "eval"}, {"script", script}});
}

void WebKitWebView::SetVisibility(bool visible) {
  const bool wasAside = std::exchange(aside_, false);
  if (visible == visible_) {
    // Already visible but stepped aside: the helper still runs, so showing it is enough.
    if (visible && wasAside && helper_) helper_->Send({{"op", "show"}});
    return;
  }
  visible_ = visible;
  if (visible) {
    Start();
  } else {
    helper_.reset();
  }
}

// Hides the page without ending its helper, unlike SetVisibility(false), so the page is not loaded
// again on return.
void WebKitWebView::StepAside(bool aside) {
  if (aside == aside_ || !visible_) return;
  aside_ = aside;
  if (!helper_) return;
  helper_->Send({{"op", aside ? "hide" : "show"}});
  if (!aside) Place();
}

void WebKitWebView::SetMargins(int left, int top, int right, int bottom) {
  margins_[0] = left;
  margins_[1] = top;
  margins_[2] = right;
  margins_[3] = bottom;
  marginsPhoneWidth_ = owner_.phone().width;
  Place();
}

void WebKitWebView::Start() {
  if (owner_.helper().empty()) {
    engine::Debug::LogError("WebView: no page helper program (doda-webview) was found");
    return;
  }
  auto helper = std::make_unique<WebViewHelperProcess>(owner_.helper(), owner_.cacheDir());
  if (!helper->ok()) return;
  helper_ = std::move(helper);
  helper_->Send({{"op", "init"},
                 {"parent", owner_.parentWindow()},
                 {"transparent", transparent_},
                 {"userAgent", userAgent_}});
  // Place sends width and height of at least 1, so -1 never matches and the new helper surely gets
  // its position.
  std::fill(std::begin(placed_), std::end(placed_), -1);
  Place();
  if (page_) SendPage();
  helper_->Send({{"op", "show"}});
}

void WebKitWebView::SendPage() {
  if (page_->html) {
    helper_->Send({{"op", "html"}, {"html", page_->content}, {"base", page_->base}});
  } else {
    helper_->Send({{"op", "url"}, {"url", page_->content}});
  }
}

void WebKitWebView::Place() {
  if (!helper_) return;
  const engine::Rect& phone = owner_.phone();
  float s = owner_.windowPerScreenPixel();
  // Margins follow the phone's width since they were set: at 0.5 window units per pixel, a phone
  // grown from 400 to 800 gives s = 1, so side margins of 100 leave a width of 600.
  if (marginsPhoneWidth_ > 0) s *= phone.width / marginsPhoneWidth_;
  int x = static_cast<int>(std::lround(phone.x + margins_[0] * s));
  int y = static_cast<int>(std::lround(phone.y + margins_[1] * s));
  int w = std::max(1, static_cast<int>(std::lround(phone.width - (margins_[0] + margins_[2]) * s)));
  int h = std::max(1, static_cast<int>(std::lround(phone.height - (margins_[1] + margins_[3]) * s)));
  int now[4] = {x, y, w, h};
  if (std::equal(std::begin(now), std::end(now), std::begin(placed_))) return;
  std::copy(std::begin(now), std::end(now), std::begin(placed_));
  helper_->Send({{"op", "place"}, {"x", x}, {"y", y}, {"w", w}, {"h", h}});
}

void WebKitWebView::Poll() {
  if (!helper_) return;
  bool ended = false;
  std::vector<nlohmann::json> events = helper_->Receive(ended);
  for (const nlohmann::json& event : events) {
    std::string kind = event.value("ev", std::string());
    if (kind == "loaded") {
      Deliver(&Callbacks::onLoaded, event.value("url", std::string()));
    } else if (kind == "error") {
      Deliver(&Callbacks::onError, event.value("text", std::string()));
    } else if (kind == "message") {
      Deliver(&Callbacks::onMessage, event.value("text", std::string()));
    } else if (kind == "open") {
      // A link followed in the page: the system browser shows it, never the view.
      std::string url = event.value("url", std::string());
      if (engine::Engine* engine = engine::Engine::current()) {
        // Captures only the url, so the link opens even if this view is gone by then.
        engine->mainThread().Post([url] { engine::Devices::urlOpener()->OpenURL(url); });
      }
    }
  }
  if (ended) {
    helper_.reset();
    engine::Debug::LogError("WebView: the page helper stopped");
    Deliver(&Callbacks::onError, "the page helper stopped");
  }
}

void WebKitWebView::Deliver(IWebView::TextCallback Callbacks::*which, std::string text) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  std::weak_ptr<bool> alive = alive_;
  engine->mainThread().Post([this, alive, which, text = std::move(text)] {
    if (alive.expired()) return;
    // A copy, so the callback can destroy the view or replace the callbacks while it runs.
    IWebView::TextCallback callback = callbacks_.*which;
    if (callback) callback(text);
  });
}
