/*
 * Checks how device information is put together from a replaceable backend and per-field overrides
 * on top of it. The fixture plugs in a backend with known values, and the tests remove it,
 * override single fields or swap it for another. Backend and overrides are both static state, so
 * teardown resets them.
 */
#include "engine/platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/platform/FixedDeviceInfo.h"

namespace {

using engine::DeviceInfoField;
using engine::FixedDeviceInfo;
using engine::SystemInfo;
using engine::SystemLanguage;

class SystemInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemInfo::SetBackend(&backend); }
  void TearDown() override {
    // The backend is a member of the fixture, so it is unplugged before the fixture is destroyed.
    SystemInfo::SetBackend(nullptr);
    SystemInfo::ClearOverrides();
  }

  // These values differ from the built-in ones, so a read shows which source answered.
  FixedDeviceInfo backend{{"aaaabbbbccccddddeeeeffff00001111", "Pixel 7", "Android OS 14 / API-34",
                           SystemLanguage::French, "fr-FR"}};
};

TEST_F(SystemInfoTest, WithoutABackendTheFixedValuesAreReported) {
  // Takes out the fixture's backend, which leaves the built-in values.
  SystemInfo::SetBackend(nullptr);
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(SystemInfo::deviceModel(), "Headless Device");
  EXPECT_EQ(SystemInfo::operatingSystem(), "Headless");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::English);
  EXPECT_EQ(SystemInfo::systemLanguageName(), "English");
  EXPECT_EQ(SystemInfo::locale(), "en-US");
}

TEST_F(SystemInfoTest, EachOverrideReplacesOneFieldUntilCleared) {
  // The read function calls the getter anew each time, so one row can be checked before, during
  // and after its override. A fixed string would hold only the first answer.
  struct Case {
    DeviceInfoField field;
    const char* value;
    std::function<std::string()> read;
    std::string fromBackend;
  };
  const Case cases[] = {
      {DeviceInfoField::UniqueIdentifier, "TEST-ID", [] { return SystemInfo::deviceUniqueIdentifier(); },
       "aaaabbbbccccddddeeeeffff00001111"},
      {DeviceInfoField::Model, "iPhone 15", [] { return SystemInfo::deviceModel(); }, "Pixel 7"},
      {DeviceInfoField::OperatingSystem, "iOS 17.2", [] { return SystemInfo::operatingSystem(); },
       "Android OS 14 / API-34"},
      {DeviceInfoField::Language, "German", [] { return std::string(SystemInfo::systemLanguageName()); }, "French"},
      {DeviceInfoField::Locale, "de-AT", [] { return SystemInfo::locale(); }, "fr-FR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.read(), c.fromBackend);
    // If the override is refused, the checks that follow mean nothing, so the test stops here.
    ASSERT_TRUE(SystemInfo::Override(c.field, c.value));
    EXPECT_EQ(c.read(), c.value);
    // The other fields still come from the backend.
    for (const Case& other : cases) {
      // With one field overridden, the four others are compared with their backend values, which
      // would expose an override stored under the wrong field.
      if (other.field != c.field) {
        EXPECT_EQ(other.read(), other.fromBackend);
      }
    }
    SystemInfo::ClearOverride(c.field);
    EXPECT_EQ(c.read(), c.fromBackend);
  }
}

TEST_F(SystemInfoTest, LanguageOverrideTakesOnlyALanguageName) {
  EXPECT_TRUE(SystemInfo::Override(DeviceInfoField::Language, "ChineseTraditional"));
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseTraditional);
  // Names must match exactly, including case. A refused name returns false and leaves the earlier
  // override in force, as the last check shows.
  EXPECT_FALSE(SystemInfo::Override(DeviceInfoField::Language, "Klingon"));
  EXPECT_FALSE(SystemInfo::Override(DeviceInfoField::Language, "german"));
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::ChineseTraditional);
}

TEST_F(SystemInfoTest, OverridesOutliveABackendChange) {
  SystemInfo::Override(DeviceInfoField::Model, "Emulator");
  // A default-built FixedDeviceInfo reports the headless values, not those of the fixture's
  // backend.
  FixedDeviceInfo other;
  SystemInfo::SetBackend(&other);
  EXPECT_EQ(SystemInfo::deviceModel(), "Emulator");
  // A field without an override follows the new backend at once, while the model keeps its
  // override.
  EXPECT_EQ(SystemInfo::operatingSystem(), "Headless");
  SystemInfo::ClearOverrides();
  // With the override gone, the model comes from the new backend and not from the one in place
  // when the override was set.
  EXPECT_EQ(SystemInfo::deviceModel(), "Headless Device");
}

}  // namespace
