#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Rect.h"
#include "engine/devices/IWebView.h"

// An in-app web view as an <iframe> over the canvas, at the view's rectangle of the phone's
// screen. A page from an HTML text is the frame's document (with links opening a new tab); a
// page's `Doda.call(text)` comes back as a message. Every callback is posted to the engine's
// main thread queue.
class WebWebView : public engine::IWebView {
 public:
  // The CSS rectangle of the page (left, top, width, height) for margins in screen pixels.
  using Place = std::function<engine::Rect(const std::array<int, 4>& margins)>;

  WebWebView(int id, Place place);
  ~WebWebView() override;

  // The view of an id the page answers for (nullptr when gone).
  static WebWebView* find(int id);

  void Init(Callbacks callbacks, bool transparent, const std::string& userAgent) override;
  void LoadURL(const std::string& url) override;
  void LoadHTML(const std::string& html, const std::string& baseUrl) override;
  void EvaluateJS(const std::string& script) override;
  void SetVisibility(bool visible) override;
  void StepAside(bool aside) override;
  bool visibility() const override { return visible_; }
  void SetMargins(int left, int top, int right, int bottom) override;

  // The page's answers: 0 loaded (text: the address), 1 failed (text: why), 2 a message.
  void Event(int kind, const std::string& text);
  // Puts the frame at the view's rectangle (after the canvas moved or changed size).
  void Replace();
  // Replace() for every view.
  static void ReplaceAll();

 private:
  void Deliver(TextCallback Callbacks::*which, std::string text);

  int id_;
  Place place_;
  Callbacks callbacks_;
  bool visible_ = false;
  bool aside_ = false;
  std::array<int, 4> margins_{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
