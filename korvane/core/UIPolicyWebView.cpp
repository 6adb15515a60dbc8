/*
 * Shows an HTML text resource in a web view that sits beside the node tree, so the code has to
 * keep the two in step. Start wires the buttons, makes the web view and calls UpdateLocalization,
 * which is also where the back button, Show and a language change end up. That method reads the
 * resource, activates the screen and hands the text to the ShowHTML task, with
 * updatingLocalization as the guard for the load. The age gate takes a separate path: a page
 * message makes the web view step aside, and Update brings it back.
 */
#include "korvane/core/UIPolicyWebView.h"

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/platform/AndroidJavaClass.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/core/ServiceRegistry.h"

namespace Korvane::Core {

namespace {
// Shared by all the pages and not owned here. The event must outlive the pages that subscribed to
// it, because their unsubscribing calls it through this pointer.
engine::Event<>* g_localizationEvent = nullptr;
}

// The web view, the load handle, the subscription and the age gate flag are left at their
// defaults, so a copy can neither stop the original's load nor remove its listener.
UIPolicyWebView::UIPolicyWebView(const UIPolicyWebView& other)
    : engine::Component(other),
      buttonBack(other.buttonBack),
      buttonExit(other.buttonExit),
      webViewTargetLocation(other.webViewTargetLocation),
      updatingLocalization(other.updatingLocalization) {}

void UIPolicyWebView::SetLocalizationEvent(engine::Event<>* event) { g_localizationEvent = event; }

void UIPolicyWebView::Describe(engine::Fields& f) {
  f("buttonBack", buttonBack)("buttonExit", buttonExit)("webViewTargetLocation", webViewTargetLocation);
}

void UIPolicyWebView::Awake() {
  if (!g_localizationEvent) return;
  // The local copy ties the removal below to the event that was subscribed to, even if
  // SetLocalizationEvent has set another one since.
  engine::Event<>* event = g_localizationEvent;
  engine::Ref<UIPolicyWebView> self(this);
  // Only a page on show reloads: a hidden one loads the new language when it is next shown,
  // and must not pop up by itself when the user changes the language.
  int id = event->AddListener([self] {
    if (self && self->node().activeInHierarchy()) self->UpdateLocalization();
  });
  _localize = engine::Subscription([event, id] { event->RemoveListener(id); });
}

void UIPolicyWebView::OnDestroy() { _localize.Reset(); }

engine::IWebView::Callbacks UIPolicyWebView::Callbacks() {
  engine::Ref<UIPolicyWebView> self(this);
  engine::IWebView::Callbacks callbacks;
  // The web view may call back after the component has gone, hence the test of self. A message
  // must match in full to open the policy page; others are only logged.
  callbacks.onMessage = [self](const std::string& message) {
    engine::Debug::Log(fmt::format("CallFromJS[{}]", message));
    if (self && message == kOpenPolicyMessage) self->OnOpenPolicyMessage();
  };
  callbacks.onError = [](const std::string& error) { engine::Debug::Log(fmt::format("CallOnError[{}]", error)); };
  callbacks.onLoaded = [self](const std::string& page) {
    engine::Debug::Log(fmt::format("CallOnLoaded[{}]", page));
    if (self && self->_webView) self->_webView->EvaluateJS("Doda.call('ua=' + navigator.userAgent)");
  };
  return callbacks;
}

void UIPolicyWebView::Start() {
  // A copy made during a load inherits true but has no task that would clear it.
  updatingLocalization = false;
  engine::Ref<UIPolicyWebView> self(this);
  if (buttonBack) buttonBack->onClick.AddListener([self] {
    // A press during a load is dropped, so repeated taps do not restart it.
    if (!self || self->updatingLocalization) return;
    self->updatingLocalization = true;
    self->UpdateLocalization();
  });
  if (buttonExit) buttonExit->onClick.AddListener([self] {
    if (self) self->OnExit();
  });
  if (!_webView) _webView = engine::Devices::webViews()->Create();
  _webView->Init(Callbacks(), false, "");
  if (webViewTargetLocation) {
    float y = engine::RectTransform::GetPosition(*webViewTargetLocation).y;
    engine::Debug::Log(fmt::format("Webview Object pos: {}", y));
    // The cast drops the fraction: a height of 500 gives 166.67 and so a top margin of 166.
    _webView->SetMargins(0, static_cast<int>(y / 3), 0, 0);
  }
  UpdateLocalization();
}

void UIPolicyWebView::OnOpenPolicyMessage() {
  OpenPolicyPage();
  // The page steps aside rather than hiding, so that the reader comes back to the same place.
  if (_webView && _webView->visibility() && AgeGateShown()) {
    _webView->StepAside(true);
    _hiddenForAgeGate = true;
  }
}

bool UIPolicyWebView::AgeGateShown() const {
  // The cast gives null for a missing service and for another implementation alike; both count as
  // no gate on show.
  auto* gate = dynamic_cast<AgeVerification::AgeVerifcationUIService*>(
      ServiceRegistry::instance().GetService<AgeVerification::IAgeVerificationUIService>());
  return gate && gate->screen() && gate->screen()->node().activeInHierarchy();
}

void UIPolicyWebView::Update() {
  // The flag is tested first, so ordinary frames skip the service lookup, and clearing it makes
  // the web view return just once.
  if (!_hiddenForAgeGate || AgeGateShown()) return;
  _hiddenForAgeGate = false;
  if (_webView) _webView->StepAside(false);
}

void UIPolicyWebView::OnExit() {
  if (engine::SystemInfo::deviceModel().find("motorola moto g(6)") != std::string::npos) {
    engine::AndroidJavaClass("com.korvane.nativekeyboardlibrary.CloseNativeKeyboard")
        .CallStatic("CloseKeyboard", engine::AndroidJavaClass::CurrentActivity());
  }
  // Goes first because it ends a load in progress, whose task could otherwise make the web view
  // visible again after it is hidden below.
  node().SetActive(false);
  if (!_webView) return;
  _webView->SetVisibility(false);
  // Loaded again while hidden, so the next showing starts at the top of the page.
  if (auto page = engine::Resources::Load<engine::TextAsset>(pageResource())) _webView->LoadHTML(page.value()->text, "");
}

void UIPolicyWebView::UpdateLocalization() {
  updatingLocalization = true;
  if (pageResource().empty()) {
    engine::Debug::LogError("Invalid LocalizationID on " + node().name());
    return;
  }
  auto page = engine::Resources::Load<engine::TextAsset>(pageResource());
  // A missing resource shows an empty page (the asset store has logged which and why).
  std::string html = page ? page.value()->text : std::string();
  node().SetActive(true);
  // A load begun in frame 10 clears the guard at the end of frame 12. If another begins in frame
  // 11 it runs to the end of 13, so the old task would open the guard a frame early.
  StopTask(_load);
  _load = StartTask(ShowHTML(std::move(html)));
}

// The text is taken by value: a coroutine keeps its parameters in its own frame, while the
// caller's string ends with UpdateLocalization.
engine::Task UIPolicyWebView::ShowHTML(std::string html) {
  if (_webView) {
    _webView->LoadHTML(html, "");
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (_webView) _webView->SetVisibility(true);
    co_await engine::EndOfFrame();
  } else {
    // With no web view the guard still holds for one frame end.
    co_await engine::EndOfFrame();
  }
  updatingLocalization = false;
}

void UIPolicyWebView::Show() {
  if (!updatingLocalization) UpdateLocalization();
}

void UIPolicyWebView::Hide() {
  if (!_webView) return;
  _hiddenForAgeGate = false;
  _webView->SetVisibility(false);
  node().SetActive(false);
}

}  // namespace Korvane::Core
