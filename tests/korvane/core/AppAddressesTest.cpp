#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "korvane/core/AppAddresses.h"
#include "korvane/privacy/PrivacyUIService.h"

using Korvane::Core::AppAddresses;

namespace {

class AppAddressesTest : public ::testing::Test {
 protected:
  AppAddressesTest() {
    dir = std::filesystem::path(::testing::TempDir()) / ("doda-addresses-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    file = dir / AppAddresses::FILE_NAME;
  }
  ~AppAddressesTest() override {
    AppAddresses::Current() = AppAddresses{};
    std::filesystem::remove_all(dir);
  }
  void Write(const std::string& text) { std::ofstream(file) << text; }

  std::filesystem::path dir, file;
};

// The deployment's file replaces the fields it names; a bad file changes nothing and says where.
TEST_F(AppAddressesTest, TheDataFoldersFileReplacesTheDefaultsItNames) {
  std::string error;
  EXPECT_TRUE(AppAddresses::Load(file, error)) << "no file: the defaults";
  EXPECT_EQ(AppAddresses::Current().productPage, AppAddresses::DEFAULT_PRODUCT_PAGE);

  struct Case {
    const char* text;
    const char* error;  // part of the error, or nullptr when it loads
  };
  const Case bad[] = {
      {"[1, 2]", "expected an object"},
      {R"({"productPage": 7})", "/productPage: expected a non-empty text"},
      {R"({"supportEmail": ""})", "/supportEmail: expected a non-empty text"},
      {R"({"privacyPolicy": )", ""},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    Write(c.text);
    EXPECT_FALSE(AppAddresses::Load(file, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(AppAddresses::Current().supportEmail, AppAddresses::DEFAULT_SUPPORT_EMAIL);
  }

  Write(R"({"productPage": "https://toys.test/doda", "supportEmail": "help@toys.test"})");
  ASSERT_TRUE(AppAddresses::Load(file, error)) << error;
  EXPECT_EQ(AppAddresses::Current().productPage, "https://toys.test/doda");
  EXPECT_EQ(AppAddresses::Current().supportEmail, "help@toys.test");
  EXPECT_EQ(AppAddresses::Current().privacyPolicy, AppAddresses::DEFAULT_PRIVACY_POLICY) << "left out: kept";
}

// A legal page's external address is the deployment's until the page is given its own.
TEST_F(AppAddressesTest, ThePolicyPageFollowsTheDeploymentsAddress) {
  Korvane::Core::Privacy::PrivacyUIService privacy;
  EXPECT_EQ(privacy.policyUrl(), AppAddresses::DEFAULT_PRIVACY_POLICY);
  Write(R"({"privacyPolicy": "https://toys.test/privacy"})");
  std::string error;
  ASSERT_TRUE(AppAddresses::Load(file, error)) << error;
  EXPECT_EQ(privacy.policyUrl(), "https://toys.test/privacy");
  privacy.SetPolicy("", "", "https://elsewhere.test/notice", false);
  EXPECT_EQ(privacy.policyUrl(), "https://elsewhere.test/notice");
}

// Addresses on the reserved .example domain never resolve: they are not opened but reported.
TEST_F(AppAddressesTest, APlaceholderIsReportedNotOpened) {
  for (const char* placeholder : {"https://www.korvane.example/doda", "mailto:support@korvane.example",
                                  "http://KORVANE.EXAMPLE.:8080/x", "https://example/"}) {
    EXPECT_TRUE(AppAddresses::IsPlaceholder(placeholder)) << placeholder;
  }
  for (const char* real : {"https://toys.test/doda", "mailto:help@toys.test", "https://example.org/privacy",
                           "https://shop.test/example", "https://www.example.com"}) {
    EXPECT_FALSE(AppAddresses::IsPlaceholder(real)) << real;
  }

  engine::HeadlessUrlOpener browser;
  engine::Devices::SetUrlOpener(&browser);
  std::vector<std::string> told;
  AppAddresses::SetOnUnavailable([&](const std::string& address) { told.push_back(address); });
  AppAddresses::Open("https://www.korvane.example/doda");
  AppAddresses::Open("https://toys.test/doda");
  AppAddresses::SetOnUnavailable(nullptr);
  engine::Devices::SetUrlOpener(nullptr);
  EXPECT_EQ(told, std::vector<std::string>{"https://www.korvane.example/doda"});
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://toys.test/doda"});
}

}  // namespace
