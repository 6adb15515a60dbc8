/*
 * Imitates a page without rendering one: requests are recorded, and answers go to the callbacks
 * given to Init. Loads, bridge scripts, page messages and failures meet in Deliver, which hands
 * them to PostWebViewCallback with the view's alive flag. A view enters its owner's list when
 * built and leaves it when destroyed, so an owner must outlive its views.
 */
#include "engine/devices/HeadlessWebView.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "engine/devices/WebViewCallbacks.h"

namespace engine {

namespace {

// The casts matter because isspace is undefined for negative values, which bytes above 127 become
// where char is signed.
std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

HeadlessWebView::HeadlessWebView(HeadlessWebViews* owner) : owner_(owner) {
  if (owner_) owner_->views_.push_back(this);
}

// The flag is shared, so a holder that outlives the view reads false from here on.
HeadlessWebView::~HeadlessWebView() {
  *alive_ = false;
  if (owner_) std::erase(owner_->views_, this);
}

void HeadlessWebView::Init(Callbacks callbacks, bool transparent, const std::string& userAgent) {
  callbacks_ = std::move(callbacks);
  initialized_ = true;
  transparent_ = transparent;
  userAgent_ = userAgent.empty() ? std::string(kUserAgent) : userAgent;
}

void HeadlessWebView::LoadURL(const std::string& url) {
  loads_.push_back(url);
  Debug::Log("WebView: load " + url);
  Deliver(&Callbacks::onLoaded, url);
}

void HeadlessWebView::LoadHTML(const std::string& html, const std::string&) {
  loads_.push_back("html:" + html);
  Debug::Log(fmt::format("WebView: load HTML text ({} bytes)", html.size()));
  Deliver(&Callbacks::onLoaded, "about:blank");
}

void HeadlessWebView::EvaluateJS(const std::string& script) {
  scripts_.push_back(script);
  std::string message;
  if (BridgeMessage(script, userAgent_, message)) Deliver(&Callbacks::onMessage, std::move(message));
}

void HeadlessWebView::SetVisibility(bool visible) {
  // Hiding ends a step aside, so the view is back in place when next shown.
  if (!visible) aside_ = false;
  if (visible == visible_) return;
  visible_ = visible;
  Debug::Log(visible ? "WebView: shown" : "WebView: hidden");
}

void HeadlessWebView::StepAside(bool aside) {
  // A hidden view ignores the call, so aside_ is true only while visible_ is.
  if (aside == aside_ || !visible_) return;
  aside_ = aside;
  Debug::Log(aside ? "WebView: stepped aside (page kept)" : "WebView: back in place");
}

void HeadlessWebView::SetMargins(int left, int top, int right, int bottom) { margins_ = {left, top, right, bottom}; }

void HeadlessWebView::SendFromPage(const std::string& message) { Deliver(&Callbacks::onMessage, message); }

void HeadlessWebView::FailLoad(const std::string& reason) { Deliver(&Callbacks::onError, reason); }

void HeadlessWebView::FollowLink(const std::string& url) { Devices::urlOpener()->OpenURL(url); }

void HeadlessWebView::Deliver(TextCallback Callbacks::*which, std::string text) {
  PostWebViewCallback(alive_, callbacks_, which, std::move(text));
}

// Reads the argument left to right, a part and then a plus sign or the end, and sets `message`
// only on success. With the user agent X, "Doda.call('ua:' + navigator.userAgent);" gives "ua:X".
bool HeadlessWebView::BridgeMessage(const std::string& script, const std::string& userAgent, std::string& message) {
  std::string s = Trim(script);
  // Trimmed again because blanks may stand between the closing bracket and the semicolon.
  if (!s.empty() && s.back() == ';') s = Trim(std::string_view(s).substr(0, s.size() - 1));
  constexpr std::string_view kOpen = "Doda.call(";
  if (!s.starts_with(kOpen) || !s.ends_with(')')) return false;
  std::string_view args = std::string_view(s).substr(kOpen.size(), s.size() - kOpen.size() - 1);
  std::string out;
  std::size_t at = 0;
  while (true) {
    while (at < args.size() && std::isspace(static_cast<unsigned char>(args[at]))) ++at;
    // A part is due here, so an empty argument or a trailing plus sign makes the script no bridge
    // message.
    if (at >= args.size()) return false;
    if (args[at] == '\'') {
      std::size_t end = args.find('\'', at + 1);
      if (end == std::string_view::npos) return false;
      // The text is taken as it stands up to the next single quote; a backslash has no special
      // meaning.
      out += args.substr(at + 1, end - at - 1);
      at = end + 1;
    } else if (args.substr(at).starts_with("navigator.userAgent")) {
      out += userAgent;
      at += std::string_view("navigator.userAgent").size();
    } else {
      return false;
    }
    while (at < args.size() && std::isspace(static_cast<unsigned char>(args[at]))) ++at;
    if (at == args.size()) break;
    if (args[at] != '+') return false;
    ++at;
  }
  message = std::move(out);
  return true;
}

std::unique_ptr<IWebView> HeadlessWebViews::Create() { return std::make_unique<HeadlessWebView>(this); }

}  // namespace engine
