#include "engine/devices/WebViewCallbacks.h"

#include <utility>

#include "engine/core/Engine.h"

namespace engine {

void PostWebViewCallback(std::weak_ptr<bool> alive, const IWebView::Callbacks& callbacks,
                         IWebView::TextCallback IWebView::Callbacks::*which, std::string text) {
  Engine* engine = Engine::current();
  if (!engine) return;
  engine->mainThread().Post([alive = std::move(alive), &callbacks, which, text = std::move(text)] {
    if (alive.expired()) return;
    // Copied: the callback may replace the callbacks or destroy the view.
    IWebView::TextCallback callback = callbacks.*which;
    if (callback) callback(text);
  });
}

}  // namespace engine
