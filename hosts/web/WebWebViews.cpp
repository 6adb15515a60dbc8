/*
 * Numbers new views from 1 and gives each the same placing function.
 */
#include "hosts/web/WebWebViews.h"

std::unique_ptr<engine::IWebView> WebWebViews::Create() { return std::make_unique<WebWebView>(next_++, place_); }
