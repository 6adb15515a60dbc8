#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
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

template <class Service>
class PolicyUIServicesTest : public ::testing::Test {
 protected:
  PolicyUIServicesTest() {
    assets.Write(std::string("prefabs/") + Expected<Service>::prefab + ".json",
                 std::string(R"({"nodes": [{"name": ")") + Expected<Service>::prefab + R"("}]})");
  }

  AssetFolder assets;
  engine::Engine engine;
  Service service;
  LogLines log;
};

using Services = ::testing::Types<PrivacyUIService, EULAUIService>;
TYPED_TEST_SUITE(PolicyUIServicesTest, Services);

TYPED_TEST(PolicyUIServicesTest, IdsDefaultsAndPolicySettings) {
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
  service.SetOnDoneCallback([&] { calls.push_back(canvas->activeSelf() ? "first, shown" : "first, hidden"); });
  service.SetOnDoneCallback([&] { calls.push_back("second"); });
  service.OnDoneClick();
  EXPECT_EQ(calls, (std::vector<std::string>{"first, hidden", "second"}));
}

TYPED_TEST(PolicyUIServicesTest, MissingPrefabLeavesShowingWithNothingToShow) {
  auto& service = this->service;
  service.Init("Canvas_Nowhere");
  EXPECT_EQ(service.canvas(), nullptr);
  service.HideUI();
  EXPECT_EQ(this->log.Count("Missing UI Resource"), 1);
}

}  // namespace
