#include "toy/ToyIdentity.h"

#include <gtest/gtest.h>

#include <string>

#include "game/comms/BLEConstants.h"
#include "toy/VirtualToy.h"

namespace {

// The app's identifiers are written from its protocol, the toy's from its firmware: both must
// name the same toy, or the app would only fail against a real one.
TEST(ToyIdentity, TheAppLooksForTheToyThatIsOnTheAir) {
  struct Case {
    const char* what;
    std::string app;
    std::string_view toy;
  };
  const Case cases[] = {
      {"advertised name", std::string(BLEConstants::DEVICE_NAME), ToyIdentity::kName},
      {"service", std::string(BLEConstants::SERVICE_UUID), ToyIdentity::kService},
      {"write characteristic", std::string(BLEConstants::WRITE_CHARACTERISTIC), ToyIdentity::kWriteCharacteristic},
      {"notify characteristic", std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC),
       ToyIdentity::kNotifyCharacteristic},
      // The app's short forms expand to the toy's full identifiers.
      {"service, short form", BLEConstants::FullUUID("0aa0"), ToyIdentity::kService},
      {"write characteristic, short form", BLEConstants::FullUUID("01b0"), ToyIdentity::kWriteCharacteristic},
      {"notify characteristic, short form", BLEConstants::FullUUID("02b0"), ToyIdentity::kNotifyCharacteristic},
  };
  for (const Case& c : cases) EXPECT_EQ(c.app, c.toy) << c.what;
}

TEST(ToyIdentity, TheVirtualToyIsWhoItsIdentitySays) {
  VirtualToy::Settings settings;
  EXPECT_EQ(settings.name, "TarrowBLE");
  EXPECT_EQ(settings.address, "D0:0D:A0:00:00:01");
}

}  // namespace
