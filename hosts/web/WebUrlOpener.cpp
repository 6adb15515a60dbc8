#include "hosts/web/WebUrlOpener.h"

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"

// 1 when the tab opened, 0 when the browser blocked it (window.open answers null). Opened
// without the "noopener" feature, which makes window.open answer null even when the tab
// opened; the new tab loses its way back to this page by its opener being cleared instead.
EM_JS(int, doda_web_open_url, (const char* url), {
  var w = window.open(UTF8ToString(url), "_blank");
  DodaWeb.opened.push(UTF8ToString(url));
  if (!w) return 0;
  try { w.opener = null; } catch (e) {}
  return 1;
});

void WebUrlOpener::OpenURL(const std::string& url) {
  // Only web and mail addresses leave the page: a javascript: address would run in it.
  if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:")) {
    engine::Debug::LogWarning(fmt::format("URL: not opening {} (not a web or mail address)", url));
    return;
  }
  engine::Debug::Log(fmt::format("URL: opening {}", url));
  if (!doda_web_open_url(url.c_str())) engine::Debug::LogWarning(fmt::format("URL: the browser blocked the new tab for {}", url));
}
