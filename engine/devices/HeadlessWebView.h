#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/IWebView.h"

namespace engine {

class HeadlessWebViews;

// The web view of hosts without a screen: records what it is asked ("WebView: ..." log lines
// for loads and visibility) and answers as a real engine would, at the next frame: a load
// reports the page as loaded (an HTML text as "about:blank"), and a script of the form
// `Doda.call(PARTS)`, PARTS being single-quoted texts and `navigator.userAgent` joined by `+`,
// sends its message back. Other scripts are recorded only.
class HeadlessWebView : public IWebView {
 public:
  // The user agent a headless view reports when given none.
  static constexpr const char* kUserAgent = "Mozilla/5.0 (X11; Linux x86_64) DodaHeadlessWebView/1.0";

  explicit HeadlessWebView(HeadlessWebViews* owner = nullptr);
  ~HeadlessWebView() override;

  void Init(Callbacks callbacks, bool transparent, const std::string& userAgent) override;
  void LoadURL(const std::string& url) override;
  void LoadHTML(const std::string& html, const std::string& baseUrl) override;
  void EvaluateJS(const std::string& script) override;
  void SetVisibility(bool visible) override;
  bool visibility() const override { return visible_; }
  void StepAside(bool aside) override;
  // True while the view has stepped aside.
  bool aside() const { return aside_; }
  void SetMargins(int left, int top, int right, int bottom) override;

  // The page's script sends a message (as Doda.call would), delivered at the next frame.
  void SendFromPage(const std::string& message);
  // The page on show cannot be loaded (no network, an unknown host): reported at the next frame.
  void FailLoad(const std::string& reason);
  // The user follows a link in the page: it opens in the system browser.
  void FollowLink(const std::string& url);

  // What the view was asked, for tests.
  bool initialized() const { return initialized_; }
  bool transparent() const { return transparent_; }
  const std::string& userAgent() const { return userAgent_; }
  // Every page loaded, in order: an address, or "html:" followed by the HTML text.
  const std::vector<std::string>& loads() const { return loads_; }
  const std::vector<std::string>& scripts() const { return scripts_; }
  struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  const Margins& margins() const { return margins_; }

  // The message a bridge script sends, or nothing when the script is not one (see above).
  static bool BridgeMessage(const std::string& script, const std::string& userAgent, std::string& message);

 private:
  friend class HeadlessWebViews;
  void Deliver(TextCallback Callbacks::*which, std::string text);

  HeadlessWebViews* owner_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Callbacks callbacks_;
  bool initialized_ = false;
  bool transparent_ = false;
  bool visible_ = false;
  bool aside_ = false;
  std::string userAgent_ = kUserAgent;
  std::vector<std::string> loads_;
  std::vector<std::string> scripts_;
  Margins margins_;
};

// Makes HeadlessWebViews and keeps track of the live ones.
class HeadlessWebViews : public IWebViews {
 public:
  std::unique_ptr<IWebView> Create() override;
  // The views alive now, oldest first.
  const std::vector<HeadlessWebView*>& views() const { return views_; }

 private:
  friend class HeadlessWebView;
  std::vector<HeadlessWebView*> views_;
};

}  // namespace engine
