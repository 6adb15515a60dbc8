/*
 * Logs each request, then passes it to the page's DodaWeb.keepAwake as 1 or 0.
 */
#include "hosts/web/WebKeepAwake.h"

#include <emscripten.h>

#include "engine/core/Debug.h"

EM_JS(void, doda_web_keep_awake, (int on), { DodaWeb.keepAwake(on); });

void WebKeepAwake::SetKeepAwake(bool keepAwake) {
  engine::Debug::Log(keepAwake ? "Screen: kept awake" : "Screen: may sleep");
  doda_web_keep_awake(keepAwake ? 1 : 0);
}
