/*
 * Runs one set of cases against both policy screens, the privacy one and the licence one, through
 * a typed fixture whose type parameter is the service under test. Expected supplies the strings
 * that differ, and each test gets an empty service registry, a prefab written for its screen and a
 * recording URL opener in place of a real browser. The cases go from stored settings, through
 * making, showing, hiding and dismissing the screen, to opening the policy page. That last path
 * can run through FakeAgeGate, which keeps the callbacks handed to it until the test presses its
 * buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "korvane/age_verification/IAgeVerificationUIService.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/eula/EULAUIService.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/korvane/core/LogLines.h"

using Korvane::Core::EULA::EULAUIService;
using Korvane::Core::Privacy::PrivacyUIService;

namespace {

// The licence and privacy services behave alike; each case names its id and prefab.
template <class Service>
struct Expected;
// Only the specialisations are defined, so a service added to the type list without one fails to
// compile.
template <>
struct Expected<PrivacyUIService> {
  static constexpr const char* id = "privacy ui";
  static constexpr const char* prefab = "Canvas_Privacy";
};
template <>
struct Expected<EULAUIService> {
  static constexpr const char* id = "eula ui";
  static constexpr const char* prefab = "Canvas_EULA";
};

// An age gate that records how it is used; the test presses its buttons.
class FakeAgeGate : public Korvane::Core::AgeVerification::IAgeVerificationUIService {
 public:
  void ShowUI(bool useApplicationAgeAsStart) override { shown.push_back(useApplicationAgeAsStart); }
  void HideUI() override {}
  void Init(std::string_view) override {}
  void Dismiss() override {}
  void OnDoneClick() override {
    // Callbacks pile up and are never cleared, so a later press runs those of earlier requests
    // again; the service itself must see to it that a stale one does nothing.
    for (auto& callback : done) callback();
  }
  void OnCancelClick() override {
    if (cancel) cancel();
  }
  void SetOnDoneCallback(std::function<void()> callback) override { done.push_back(std::move(callback)); }
  // Unlike the done list this is a single slot: setting it again replaces the earlier callback.
  void SetOnCancelCallback(std::function<void()> callback) override { cancel = std::move(callback); }
  void SetMinimumAge(int minAge) override { minimumAge = minAge; }

  std::vector<bool> shown;
  std::vector<std::function<void()>> done;
  std::function<void()> cancel;
  // Starts at 1 so that the 18 checked later can only come from a call by the service.
  int minimumAge = 1;
};

template <class Service>
class PolicyUIServicesTest : public ::testing::Test {
 protected:
  PolicyUIServicesTest() {
    // Writes a one-node prefab, for example prefabs/Canvas_EULA.json with one node named
    // Canvas_EULA. The members are already built when this body runs, so the file only has to
    // exist by the first Init or ShowUI.
    assets.Write(std::string("prefabs/") + Expected<Service>::prefab + ".json",
                 std::string(R"({"nodes": [{"name": ")") + Expected<Service>::prefab + R"("}]})");
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
    engine::Devices::SetUrlOpener(&browser);
  }
  ~PolicyUIServicesTest() override {
    // This body runs before the members are destroyed, so the global opener is unhooked while
    // browser still exists.
    engine::Devices::SetUrlOpener(nullptr);
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
  }

  FakeAgeGate* RegisterAgeGate() {
    using Korvane::Core::AgeVerification::IAgeVerificationUIService;
    auto& registry = Korvane::Core::ServiceRegistry::instance();
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((registry.RegisterService<IAgeVerificationUIService, FakeAgeGate>("ageVerification").ok()));
    return static_cast<FakeAgeGate*>(registry.GetService<IAgeVerificationUIService>());
  }

  // Declared first and therefore destroyed last, after the service that opens pages through it.
  engine::HeadlessUrlOpener browser;

  AssetFolder assets;
  engine::Engine engine;
  Service service;
  LogLines log;
};

using Services = ::testing::Types<PrivacyUIService, EULAUIService>;
TYPED_TEST_SUITE(PolicyUIServicesTest, Services);

TYPED_TEST(PolicyUIServicesTest, IdsDefaultsAndPolicySettings) {
  // The base fixture depends on the type parameter, so its members have to be reached through
  // this->.
  auto& service = this->service;
  EXPECT_EQ(TypeParam::ServiceId(), Expected<TypeParam>::id);
  EXPECT_EQ(service.GetDefaultResourceName(), Expected<TypeParam>::prefab);
  EXPECT_TRUE(service.GetConfirmAgeOnUrlClick());
  EXPECT_EQ(service.policyUrl(), service.GetDefualtPolicyURl());
  service.SetPolicy("short text", "Read more", "https://example.org/policy", false);
  EXPECT_EQ(service.policyUrl(), "https://example.org/policy");
  EXPECT_FALSE(service.GetConfirmAgeOnUrlClick());
}

TYPED_TEST(PolicyUIServicesTest, InitMakesTheDefaultScreenHiddenAndShowUIShowsIt) {
  auto& service = this->service;
  service.Init();
  engine::Node* canvas = service.canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_FALSE(canvas->activeSelf()) << "made hidden";
  service.ShowUI();
  EXPECT_EQ(service.canvas(), canvas) << "no second screen";
  EXPECT_TRUE(canvas->activeInHierarchy());
  service.HideUI();
  EXPECT_FALSE(canvas->activeSelf());
}

TYPED_TEST(PolicyUIServicesTest, ShowUIMakesTheScreenWhenThereIsNoneAndAfterADismissal) {
  auto& service = this->service;
  service.ShowUI();
  ASSERT_NE(service.canvas(), nullptr);
  EXPECT_TRUE(service.canvas()->activeInHierarchy());
  // The Ref tests false once its node is gone. A frame runs before that check, so the old screen
  // must be gone by the end of that frame, not straight after Dismiss.
  engine::Ref<engine::Node> first(service.canvas());
  service.Dismiss();
  this->engine.RunFrame();
  EXPECT_FALSE(first);
  service.ShowUI();
  ASSERT_NE(service.canvas(), nullptr);
  EXPECT_TRUE(service.canvas()->activeInHierarchy());
}

TYPED_TEST(PolicyUIServicesTest, DoneHidesTheScreenThenRunsTheCallbacksInOrder) {
  auto& service = this->service;
  service.ShowUI();
  std::vector<std::string> calls;
  engine::Node* canvas = service.canvas();
  // Reads the node itself, so a done click must hide the screen without destroying it before the
  // callbacks run.
  service.SetOnDoneCallback([&] { calls.push_back(canvas->activeSelf() ? "first, shown" : "first, hidden"); });
  service.SetOnDoneCallback([&] { calls.push_back("second"); });
  service.OnDoneClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"first, hidden", "second"}));
}

TYPED_TEST(PolicyUIServicesTest, MissingPrefabLeavesShowingWithNothingToShow) {
  auto& service = this->service;
  service.Init("Canvas_Nowhere");
  EXPECT_EQ(service.canvas(), nullptr);
  // Hiding without a canvas must do nothing, and must not log the missing resource a second time.
  service.HideUI();
  EXPECT_EQ(this->log.Count("Missing UI Resource"), 1);
}

TYPED_TEST(PolicyUIServicesTest, PolicyPageOpensAtOnceWithoutAgeConfirmation) {
  this->service.SetPolicy("", "", "https://example.org/policy", false);
  this->service.OpenPolicyUrl();
  EXPECT_EQ(this->browser.opened(), std::vector<std::string>{"https://example.org/policy"});
}

TYPED_TEST(PolicyUIServicesTest, PolicyPageOpensOnlyOnceTheAgeGateAcceptsAnAdult) {
  FakeAgeGate* gate = this->RegisterAgeGate();
  ASSERT_NE(gate, nullptr);
  this->service.SetPolicy("", "", "https://toys.test/notice", true);
  this->service.OpenPolicyUrl();
  EXPECT_EQ(gate->minimumAge, 18);
  EXPECT_EQ(gate->shown, std::vector<bool>{false}) << "the gate starts from today";
  EXPECT_TRUE(this->browser.opened().empty());
  gate->OnCancelClick();
  EXPECT_TRUE(this->browser.opened().empty()) << "a cancel opens nothing";
  // The fake still holds the done callback after the cancel, so this press shows that the service
  // dropped the request on its side.
  gate->OnDoneClick();
  EXPECT_TRUE(this->browser.opened().empty()) << "the cancel ended the request";
  this->service.OpenPolicyUrl();
  gate->OnDoneClick();
  // A second press for the same request: the page must still have been opened only once.
  gate->OnDoneClick();
  EXPECT_EQ(this->browser.opened(), std::vector<std::string>{"https://toys.test/notice"});
}

TYPED_TEST(PolicyUIServicesTest, PolicyPageStaysClosedWhenConfirmationIsOnAndThereIsNoAgeGate) {
  // SetPolicy is not called, so the default applies, which asks for confirmation.
  this->service.OpenPolicyUrl();
  EXPECT_TRUE(this->browser.opened().empty());
  EXPECT_EQ(this->log.OfType(engine::LogType::Warning),
            std::vector<std::string>{"No age verification service: the policy page is not opened"});
}

}  // namespace
