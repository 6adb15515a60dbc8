#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "engine/devices/HeadlessWebView.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/EngineComponents.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/core/KorvaneComponents.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/korvane/core/LogLines.h"

using Korvane::Core::Privacy::IPrivacyUIService;
using Korvane::Core::Privacy::PrivacyUIService;
using Korvane::Core::Privacy::UIPrivacyWebView;

namespace {

constexpr const char* kPage = "<html><body><p>Our notice</p></body></html>";

// The privacy page's screen made from a small prefab: the page node with its back and exit
// buttons and the web view's target marker `targetY` units above the screen's bottom.
class UIPolicyWebViewTest : public ::testing::Test {
 protected:
  // Component types are registered before a prefab is shown, since the prefab names them as text.
  // The registry is emptied before the service is registered, so one left by another test cannot
  // clash with it.
  UIPolicyWebViewTest() {
    engine::RegisterEngineComponents();
    Korvane::Core::RegisterKorvaneComponents();
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
    engine::Devices::SetWebViews(&views);
    engine::Devices::SetUrlOpener(&browser);
    Korvane::Core::UIPolicyWebView::SetLocalizationEvent(&localize);
    assets.Write("texts/English.html", kPage);
    auto& registry = Korvane::Core::ServiceRegistry::instance();
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((registry.RegisterService<IPrivacyUIService, PrivacyUIService>("privacy ui").ok()));
    service = dynamic_cast<PrivacyUIService*>(registry.GetService<IPrivacyUIService>());
  }
  // Runs before the members are destroyed, so no global pointer is left aimed at a dead view list,
  // browser or event.
  ~UIPolicyWebViewTest() override {
    Korvane::Core::UIPolicyWebView::SetLocalizationEvent(nullptr);
    engine::Devices::SetUrlOpener(nullptr);
    engine::Devices::SetWebViews(nullptr);
    engine::SystemInfo::ClearOverrides();
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
  }

  // Must run before the prefab is first loaded. `page` becomes the screen's page name, where
  // "English" matches texts/English.html, and `targetY` is spliced into the marker's position.
  // With anchors and pivot at zero, that number is the marker's height above its parent's bottom
  // edge.
  void WritePrefab(int targetY, const std::string& page = "English") {
    assets.Write("prefabs/Canvas_Privacy.json", R"({"nodes": [{"name": "Canvas_Privacy", "components": [{"component": "Canvas"}], "children": [
      {"name": "Privacy", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"component": "UIPrivacyWebView", "privacyLang": ")" + page + R"(",
         "buttonBack": "Canvas_Privacy/Privacy/Back", "buttonExit": "Canvas_Privacy/Privacy/Exit",
         "webViewTargetLocation": "Canvas_Privacy/Privacy/Target"}],
       "children": [
        {"name": "Back", "components": [{"component": "Button"}]},
        {"name": "Exit", "components": [{"component": "Button"}]},
        {"name": "Target", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                    "anchoredPosition": [0, )" + std::to_string(targetY) + R"(], "sizeDelta": [10, 10]}}
       ]}]}]})");
  }

  // Shows the page and runs its first frame (the web view is made and loaded there).
  UIPrivacyWebView& Open(int targetY = 660) {
    WritePrefab(targetY);
    service->ShowUI();
    engine.RunFrame();
    // Thrown rather than asserted, because a fatal gtest assertion returns void and cannot be used
    // in a function that returns a reference; gtest reports the exception as a failure.
    if (!service->screen() || !view()) throw std::runtime_error("the page's screen or web view was not made");
    return *service->screen();
  }
  engine::HeadlessWebView* view() const { return views.views().empty() ? nullptr : views.views().back(); }
  std::size_t Loads() const { return view() ? view()->loads().size() : 0; }

  // The devices, the event and the assets are declared before the engine, so they outlive it
  // during destruction.
  engine::HeadlessWebViews views;
  engine::HeadlessUrlOpener browser;
  engine::Event<> localize;
  AssetFolder assets;
  engine::Engine engine;
  PrivacyUIService* service = nullptr;
  LogLines log;
};

// Loaded at once, shown at the second frame end, done at the third; until then the back button
// starts no second load, and afterwards one press reloads from the start.
TEST_F(UIPolicyWebViewTest, PageLoadsOverThreeFrameEndsAndBackReloadsOnce) {
  UIPrivacyWebView& page = Open();
  ASSERT_EQ(view()->loads(), std::vector<std::string>{std::string("html:") + kPage});
  EXPECT_TRUE(view()->initialized());
  EXPECT_FALSE(view()->transparent());
  EXPECT_FALSE(view()->visibility()) << "after the first frame end";
  EXPECT_TRUE(page.updatingLocalization);
  // updatingLocalization is still set here, so this press, and the press and Show() after the next
  // frame, must leave the load count at one.
  page.buttonBack->onClick.Invoke();
  engine.RunFrame();
  EXPECT_TRUE(view()->visibility()) << "after the second frame end";
  EXPECT_TRUE(page.updatingLocalization);
  page.buttonBack->onClick.Invoke();
  page.Show();
  engine.RunFrame();
  EXPECT_FALSE(page.updatingLocalization) << "finished at the third";
  EXPECT_EQ(Loads(), 1u) << "no load started while one was in progress";

  // The first press starts a load, so the second is ignored: the original load plus one reload
  // gives two.
  page.buttonBack->onClick.Invoke();
  page.buttonBack->onClick.Invoke();
  EXPECT_EQ(Loads(), 2u) << "two presses, one reload";
  engine.RunFrame();
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_FALSE(page.updatingLocalization);
  EXPECT_EQ(log.Count("CallOnLoaded[about:blank]"), 2);
  EXPECT_EQ(log.Count(std::string("CallFromJS[ua=") + engine::HeadlessWebView::kUserAgent + "]"), 2)
      << "each loaded page sends its user agent back";
}

// The division drops the remainder: 302 / 3 is 100.67 and gives 100, while 303 gives 101. Rounding
// to the nearest would fail on 302.
TEST_F(UIPolicyWebViewTest, TopMarginIsAThirdOfTheTargetsHeightTruncated) {
  struct Case {
    int targetY;
    int top;
  };
  for (Case c : {Case{300, 100}, Case{301, 100}, Case{302, 100}, Case{303, 101}, Case{0, 0}}) {
    SCOPED_TRACE(c.targetY);
    service->Dismiss();
    engine.RunFrame();
    assets.Write("prefabs/unused.json", "");  // a fresh prefab: the cache is emptied below
    // Without this, the prefab cached in the previous case could be used again with its old target
    // height.
    engine::Resources::Clear();
    Open(c.targetY);
    EXPECT_EQ(view()->margins().top, c.top);
    EXPECT_EQ(view()->margins().left + view()->margins().right + view()->margins().bottom, 0);
    // The log is kept across the cases, but each height occurs once in the table, so one line for
    // each is expected.
    EXPECT_EQ(log.Count("Webview Object pos: " + std::to_string(c.targetY)), 1);
  }
}

// The exit button hides the page and loads it again for the next showing, without running the
// done callbacks; only on a "motorola moto g(6)" does it close the on-screen keyboard first.
TEST_F(UIPolicyWebViewTest, ExitHidesAndReloadsClosingTheKeyboardOnlyOnTheOneModel) {
  struct Case {
    const char* model;
    int keyboardCalls;
  };
  // The second model name carries a suffix, so the check has to accept more than an exact match.
  for (Case c : {Case{"Pixel 7", 0}, Case{"motorola moto g(6) play", 1}}) {
    SCOPED_TRACE(c.model);
    engine::SystemInfo::Override(engine::DeviceInfoField::Model, c.model);
    bool done = false;
    service->SetOnDoneCallback([&] { done = true; });
    UIPrivacyWebView& page = service->screen() ? *service->screen() : Open();
    engine.RunFor(0.1);
    const std::size_t loads = Loads();
    log.Clear();
    page.buttonExit->onClick.Invoke();
    EXPECT_FALSE(page.node().activeInHierarchy());
    EXPECT_FALSE(view()->visibility());
    EXPECT_EQ(Loads(), loads + 1) << "loaded again while hidden";
    EXPECT_FALSE(done);
    int calls = 0;
    for (auto& line : log.lines) calls += line.find("CloseNativeKeyboard.CloseKeyboard") != std::string::npos;
    EXPECT_EQ(calls, c.keyboardCalls);
    service->ShowUI();
    engine.RunFor(0.1);
    EXPECT_TRUE(view()->visibility()) << "shown again";
  }
}

TEST_F(UIPolicyWebViewTest, PageLinkOpensThePolicyPageThroughTheService) {
  Open();
  // The last argument turns age confirmation off, so the address opens without a gate.
  service->SetPolicy("", "", "https://example.org/notice", false);
  view()->SendFromPage("openPolicyUrl");
  view()->SendFromPage("hello");
  engine.RunFrame();
  EXPECT_EQ(log.Count("CallFromJS[openPolicyUrl]"), 1);
  EXPECT_EQ(log.Count("CallFromJS[hello]"), 1);
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/notice"});
}

// With age confirmation on, the page's link shows the age gate; the web view, which would hide
// it, steps aside until the gate closes, keeping its page (nothing is loaded again).
TEST_F(UIPolicyWebViewTest, PageLinkMakesWayForTheAgeGate) {
  assets.Write("prefabs/Canvas_AgeVerification.json",
               R"({"nodes": [{"name": "Canvas_AgeVerification", "components": [{"component": "Canvas"}],
                  "children": [{"name": "Gate", "components": [{"component": "UIAgeVerification"}]}]}]})");
  auto& registry = Korvane::Core::ServiceRegistry::instance();
  using Korvane::Core::AgeVerification::AgeVerifcationUIService;
  using Korvane::Core::AgeVerification::IAgeVerificationUIService;
  ASSERT_TRUE((registry.RegisterService<IAgeVerificationUIService, AgeVerifcationUIService>("ageVerification").ok()));
  auto* gate = dynamic_cast<AgeVerifcationUIService*>(registry.GetService<IAgeVerificationUIService>());
  Open();
  engine.RunFor(0.1);
  ASSERT_TRUE(view()->visibility());
  view()->SendFromPage("openPolicyUrl");
  engine.RunFrame();
  ASSERT_NE(gate->screen(), nullptr);
  EXPECT_TRUE(gate->screen()->node().activeInHierarchy());
  const std::size_t loads = Loads();
  EXPECT_TRUE(view()->aside()) << "the gate is on top";
  engine.RunFor(0.1);
  EXPECT_TRUE(view()->aside());
  EXPECT_TRUE(view()->visibility()) << "stepped aside, not closed: the page stays";
  gate->OnCancelClick();
  engine.RunFrame();
  EXPECT_FALSE(view()->aside()) << "back once the gate is gone";
  EXPECT_TRUE(view()->visibility());
  EXPECT_EQ(Loads(), loads) << "the same page, where the reader left it";
  EXPECT_TRUE(browser.opened().empty());
  EXPECT_EQ(log.Count("WebView: hidden"), 0);
}

TEST_F(UIPolicyWebViewTest, LanguageChangeReloadsUntilTheScreenIsDismissed) {
  Open();
  engine.RunFor(0.1);
  localize.Invoke();
  EXPECT_EQ(Loads(), 2u);
  service->Dismiss();
  // The dismissal is given a frame to finish; by then the screen must have left the event, or the
  // next language change would call a destroyed object.
  engine.RunFrame();
  EXPECT_EQ(localize.listenerCount(), 0u);
}

TEST_F(UIPolicyWebViewTest, EmptyPageNameIsReportedAndLeavesTheScreenLoading) {
  // Open() is not used, because it throws when there is no web view and this test must not depend
  // on one.
  WritePrefab(660, "");
  service->ShowUI();
  engine.RunFrame();
  ASSERT_NE(service->screen(), nullptr);
  EXPECT_FALSE(service->screen()->node().activeInHierarchy());
  // The flag that marks a load in progress stays set after this failure, which is why the second
  // ShowUI() makes no new attempt.
  EXPECT_TRUE(service->screen()->updatingLocalization);
  EXPECT_EQ(Loads(), 0u);
  EXPECT_EQ(log.OfType(engine::LogType::Error), std::vector<std::string>{"Invalid LocalizationID on Privacy"});
  service->ShowUI();
  EXPECT_EQ(log.Count("Invalid LocalizationID on Privacy"), 1) << "a screen still loading does not try again";
}

}  // namespace
