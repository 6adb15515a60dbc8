#pragma once
#include <memory>
#include <string>

#include "engine/devices/IWebView.h"

namespace engine {

// Runs one of a view's callbacks with `text` on the main thread's next turn, unless the view
// (whose life `alive` follows) is gone by then. The callback is read when it runs, not now: the
// page's answer may come after the callbacks were replaced.
void PostWebViewCallback(std::weak_ptr<bool> alive, const IWebView::Callbacks& callbacks,
                         IWebView::TextCallback IWebView::Callbacks::*which, std::string text);

}  // namespace engine
