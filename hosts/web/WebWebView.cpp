/*
 * Controls the page's frames by id and brings the page's answers back to the view they belong to.
 * Each view enters itself in one shared map, where find() looks it up for an incoming event.
 * Visibility, stepping aside and margins are kept as plain state, and Replace() turns them into a
 * single placing call whenever one changes. Answers leave through Deliver(), which posts the
 * matching callback together with the view's alive flag.
 */
#include "hosts/web/WebWebView.h"

#include <map>
#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/devices/WebViewCallbacks.h"

EM_JS(void, doda_web_view_load, (int id, const char* what, int html), {
  DodaWeb.view.load(id, UTF8ToString(what), html);
});
EM_JS(void, doda_web_view_eval, (int id, const char* script), { DodaWeb.view.evaluate(id, UTF8ToString(script)); });
EM_JS(void, doda_web_view_place, (int id, int visible, float x, float y, float w, float h), {
  DodaWeb.view.place(id, visible, x, y, w, h);
});
EM_JS(void, doda_web_view_remove, (int id), { DodaWeb.view.remove(id); });

namespace {

// Holds bare pointers, valid because the constructor adds an entry and the destructor removes it.
// Ids must differ between living views, or the later one would take over the entry.
std::map<int, WebWebView*>& Views() {
  static std::map<int, WebWebView*> views;
  return views;
}

}  // namespace

WebWebView::WebWebView(int id, Place place) : id_(id), place_(std::move(place)) { Views()[id_] = this; }

WebWebView::~WebWebView() {
  *alive_ = false;
  Views().erase(id_);
  doda_web_view_remove(id_);
}

WebWebView* WebWebView::find(int id) {
  auto it = Views().find(id);
  return it != Views().end() ? it->second : nullptr;
}

void WebWebView::Init(Callbacks callbacks, bool, const std::string&) { callbacks_ = std::move(callbacks); }

void WebWebView::LoadURL(const std::string& url) {
  engine::Debug::Log("WebView: load " + url);
  doda_web_view_load(id_, url.c_str(), 0);
}

// The base address is not used; the final 1 marks the text as a document, where LoadURL passes 0
// for an address.
void WebWebView::LoadHTML(const std::string& html, const std::string&) {
  engine::Debug::Log(fmt::format("WebView: load HTML text ({} bytes)", html.size()));
  doda_web_view_load(id_, html.c_str(), 1);
}

void WebWebView::EvaluateJS(const std::string& script) { doda_web_view_eval(id_, script.c_str()); }

void WebWebView::SetVisibility(bool visible) {
  // Hiding also ends stepping aside, so a view that was shown, set aside and hidden goes through
  // states 1, 2 and 0, and comes back as 1.
  if (!visible) aside_ = false;
  if (visible == visible_) return;
  visible_ = visible;
  engine::Debug::Log(visible ? "WebView: shown" : "WebView: hidden");
  Replace();
}

void WebWebView::StepAside(bool aside) {
  // A hidden view cannot step aside, so aside_ is true only while visible_ is.
  if (aside == aside_ || !visible_) return;
  aside_ = aside;
  engine::Debug::Log(aside ? "WebView: stepped aside (page kept)" : "WebView: back in place");
  Replace();
}

void WebWebView::SetMargins(int left, int top, int right, int bottom) {
  margins_ = {left, top, right, bottom};
  Replace();
}

void WebWebView::Replace() {
  const engine::Rect r = place_ ? place_(margins_) : engine::Rect();
  // The page gets 0 for hidden, 1 for shown and 2 for stepped aside.
  doda_web_view_place(id_, visible_ ? (aside_ ? 2 : 1) : 0, r.x, r.y, r.width, r.height);
}

void WebWebView::ReplaceAll() {
  for (auto& [id, view] : Views()) view->Replace();
}

void WebWebView::Event(int kind, const std::string& text) {
  if (kind == 0) Deliver(&Callbacks::onLoaded, text);
  else if (kind == 1) Deliver(&Callbacks::onError, text);
  else Deliver(&Callbacks::onMessage, text);
}

void WebWebView::Deliver(TextCallback Callbacks::*which, std::string text) {
  engine::PostWebViewCallback(alive_, callbacks_, which, std::move(text));
}
