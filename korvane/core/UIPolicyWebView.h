#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"
#include "engine/devices/IWebView.h"
#include "engine/ui/Button.h"

namespace engine {
class Fields;
}

namespace Korvane::Core {

// A legal page's screen (the licence agreement, the privacy policy): the page is an HTML text
// resource shown in an in-app web view whose top edge follows a marker of the layout. A load
// runs over three frame ends (load, wait, wait, show, wait) and no second load starts meanwhile.
// A page on show reloads when the language changes. A page script may send "openPolicyUrl" (its
// "read it online" link) to open the external policy page through the page's service.
class UIPolicyWebView : public engine::Component {
 public:
  // The message a page sends to open the external policy page.
  static constexpr const char* kOpenPolicyMessage = "openPolicyUrl";

  UIPolicyWebView() = default;
  // A copy takes the layout's fields; its web view is made on its own first frame.
  UIPolicyWebView(const UIPolicyWebView& other);

  // Optional: reload the page from its start.
  engine::Ref<engine::Button> buttonBack;
  // Optional: close the page.
  engine::Ref<engine::Button> buttonExit;
  // Where the web view's top edge goes: top margin = its world height / 3.
  engine::Ref<engine::Node> webViewTargetLocation;
  // True while a page load is in progress.
  bool updatingLocalization = false;

  // The event fired when the display language changes (the game's localisation manager
  // plugs its event in at start-up); the pages created afterwards follow it.
  static void SetLocalizationEvent(engine::Event<>* event);

  void Describe(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  // Hiding the screen ends a load in progress for good (its task stops), so none is pending.
  void OnDisable() override {
    updatingLocalization = false;
    _hiddenForAgeGate = false;
  }
  // First frame: wires the buttons, makes and places the web view, loads the page.
  void Start() override;
  // Brings the web view back once the age gate it made way for has closed.
  void Update() override;

  // Loads the page unless a load is in progress.
  virtual void Show();
  // Hides the web view and the screen (nothing without a web view).
  virtual void Hide();
  // Reloads the page resource into the web view and shows the screen.
  void UpdateLocalization();
  // Loads an HTML text into the web view, shows it two frame ends later and ends the load at the third.
  engine::Task ShowHTML(std::string html);

  // The web view (nullptr before the first frame).
  engine::IWebView* webView() const { return _webView.get(); }

 protected:
  // The name of the text resource that holds the page's HTML.
  virtual const std::string& pageResource() const = 0;
  // Opens the external policy page through the page's service.
  virtual void OpenPolicyPage() = 0;

 private:
  void OnExit();
  // The page's "read it online": the web view, drawn above everything, makes way while the
  // age gate asks (it comes back in Update once the gate has closed).
  void OnOpenPolicyMessage();
  bool AgeGateShown() const;
  engine::IWebView::Callbacks Callbacks();

  std::unique_ptr<engine::IWebView> _webView;
  // The load running: a new load ends it, so that an earlier one cannot end the new one's guard.
  engine::TaskHandle _load;
  engine::Subscription _localize;
  bool _hiddenForAgeGate = false;
};

}  // namespace Korvane::Core
