#pragma once
#include <memory>

#include "engine/devices/IWebView.h"
#include "hosts/web/WebWebView.h"

// Makes the page's web views (WebWebView), each with its own id.
class WebWebViews : public engine::IWebViews {
 public:
  explicit WebWebViews(WebWebView::Place place) : place_(std::move(place)) {}
  std::unique_ptr<engine::IWebView> Create() override;

 private:
  WebWebView::Place place_;
  int next_ = 1;
};
