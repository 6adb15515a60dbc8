#pragma once
#include <memory>
#include <optional>
#include <string>

#include "devices/webview/WebViewHelperProcess.h"
#include "engine/devices/IWebView.h"

class WebKitWebViews;

// One web view of WebKitWebViews. Its helper process runs while the view is shown: it starts
// when the view is first made visible (with the page loaded before, if any) and ends when the
// view is hidden, which frees the web engine's memory. A page loaded while hidden is kept and
// shown on the next showing. Scripts sent while hidden are dropped (there is no page to run in).
// Margins are screen pixels of the phone as it was when they were set; when the window is
// resized the phone's screen grows or shrinks and the margins scale with it.
class WebKitWebView : public engine::IWebView {
 public:
  explicit WebKitWebView(WebKitWebViews& owner);
  ~WebKitWebView() override;

  void Init(Callbacks callbacks, bool transparent, const std::string& userAgent) override;
  void LoadURL(const std::string& url) override;
  void LoadHTML(const std::string& html, const std::string& baseUrl) override;
  void EvaluateJS(const std::string& script) override;
  void SetVisibility(bool visible) override;
  bool visibility() const override { return visible_; }
  // The helper keeps running with its window unmapped, so the page and its scroll stay.
  void StepAside(bool aside) override;
  void SetMargins(int left, int top, int right, int bottom) override;

  // Places the helper's window again when the phone or the margins moved.
  void Place();
  // Hands the helper's events to the callbacks.
  void Poll();
  // True while the helper process runs.
  bool running() const { return helper_ != nullptr; }
  // The helper's connection to wait on for its events (-1 while it does not run).
  int helperFd() const { return helper_ ? helper_->fd() : -1; }

 private:
  void Start();
  void SendPage();
  void Deliver(IWebView::TextCallback Callbacks::*which, std::string text);

  WebKitWebViews& owner_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::unique_ptr<WebViewHelperProcess> helper_;
  Callbacks callbacks_;
  bool transparent_ = false;
  std::string userAgent_;
  bool visible_ = false;
  bool aside_ = false;
  int margins_[4] = {0, 0, 0, 0};
  // The phone's width (window coordinates) when the margins were set: a resized window scales
  // the phone's screen, and the margins with it.
  float marginsPhoneWidth_ = 0;
  int placed_[4] = {-1, -1, -1, -1};
  // The page last loaded: an address, or an HTML text with its base address.
  struct Page {
    bool html = false;
    std::string content;
    std::string base;
  };
  std::optional<Page> page_;
};
