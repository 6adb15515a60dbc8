#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/devices/IBLECentral.h"
#include "game/comms/BLEConstants.h"

// The behaviour every BLE central shares, as the toy link relies on it, with the virtual toy
// in reach. A central joins by providing an Env with:
//   bool Ready(); std::string WhyNot();   false (with the reason): the suite is skipped
//   engine::IBLECentral& central();
//   void Turn();                         one turn of the loop: delivers what is due
//   double Clock();                      the clock Turn moves on (seconds)
//   void ToyControl(std::string_view);   a control line for the toy ("off")
//   void AdapterOff();                   the phone's Bluetooth switched off
// Every callback is checked to arrive in a turn, never from inside the call that asked for it.
template <typename Env>
class BLECentralContract : public ::testing::Test {
 protected:
  using Error = engine::IBLECentral::Error;
  struct Failure {
    Error error;
    std::string text;
  };

  void SetUp() override {
    if (!env.Ready()) GTEST_SKIP() << env.WhyNot();
  }

  engine::IBLECentral& central() { return env.central(); }

  // Turns the loop until done() holds, for at most seconds of the Env's clock.
  bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
    const double end = env.Clock() + seconds;
    while (env.Clock() < end) {
      env.Turn();
      if (done()) return true;
    }
    return false;
  }
  // Runs a call to the central, noting that callbacks may not come from inside it.
  void Call(const std::function<void()>& fn) {
    inCall = true;
    fn();
    inCall = false;
  }
  void Heard() { EXPECT_FALSE(inCall) << "a callback from inside the call that asked for it"; }

  void Init() {
    Call([this] {
      central().Initialize(
          true, false,
          [this] {
            Heard();
            ++inits;
          },
          [this](Error error, const std::string& text) {
            Heard();
            failures.push_back({error, text});
          });
    });
  }
  // Initialised, the toy found and connected, its characteristics seen and its notifications
  // asked for; the records cleared.
  void Link() {
    Init();
    ASSERT_TRUE(RunUntil([this] { return inits > 0 || !failures.empty(); }));
    ASSERT_EQ(inits, 1) << (failures.empty() ? "" : failures.front().text);
    Call([this] {
      central().ScanForPeripheralsWithServices(
          {},
          [this](const std::string& address, const std::string& name) {
            Heard();
            if (name == BLEConstants::DEVICE_NAME && toy.empty()) toy = address;
          },
          false, true, 255);
    });
    ASSERT_TRUE(RunUntil([this] { return !toy.empty(); })) << "the scan did not find the toy";
    Call([this] { central().StopScan(); });
    Call([this] {
      central().ConnectToPeripheral(
          toy, [this](const std::string&) { Heard(); }, nullptr,
          [this](const std::string&, const std::string& service, const std::string& characteristic) {
            Heard();
            if (!Same(service, BLEConstants::SERVICE_UUID)) return;
            notifyFound = notifyFound || Same(characteristic, BLEConstants::SUBSCRIBE_CHARACTERISTIC);
            writeFound = writeFound || Same(characteristic, BLEConstants::WRITE_CHARACTERISTIC);
          },
          [this](const std::string& address) {
            Heard();
            lost.push_back(address);
          });
    });
    ASSERT_TRUE(RunUntil([this] { return (notifyFound && writeFound) || !lost.empty(); }));
    ASSERT_TRUE(lost.empty()) << "the link dropped during discovery";
    Call([this] {
      central().SubscribeCharacteristicWithDeviceAddress(
          toy, std::string(BLEConstants::SERVICE_UUID), std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC),
          [this](const std::string&) {
            Heard();
            subscribed = true;
          },
          [this](const std::string&, const std::string&, std::span<const uint8_t> bytes) {
            Heard();
            data.emplace_back(bytes.begin(), bytes.end());
          });
    });
    ASSERT_TRUE(RunUntil([this] { return subscribed || !failures.empty(); }));
    ASSERT_TRUE(failures.empty()) << failures.front().text;
  }
  void Write(std::vector<uint8_t> bytes, std::string_view characteristic = BLEConstants::WRITE_CHARACTERISTIC) {
    Call([&] {
      central().WriteCharacteristic(toy, std::string(BLEConstants::SERVICE_UUID), std::string(characteristic), bytes,
                                    false, [this](const std::string&) {
                                      Heard();
                                      ++written;
                                    });
    });
  }
  static bool Same(std::string_view a, std::string_view b) {
    const std::string x = BLEConstants::FullUUID(a);
    const std::string y = BLEConstants::FullUUID(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                      [](char p, char q) { return std::tolower(static_cast<unsigned char>(p)) ==
                                                  std::tolower(static_cast<unsigned char>(q)); });
  }

  Env env;
  bool inCall = false;
  int inits = 0;
  int written = 0;
  std::string toy;
  bool notifyFound = false;
  bool writeFound = false;
  bool subscribed = false;
  std::vector<std::string> lost;
  std::vector<Failure> failures;
  std::vector<std::vector<uint8_t>> data;
};

TYPED_TEST_SUITE_P(BLECentralContract);

// The whole road the link takes: a request written is answered by a notification; a write the
// characteristic does not take fails typed; a requested disconnect completes without a loss,
// and a write after it finds no link.
TYPED_TEST_P(BLECentralContract, LinkRoundTripAndRequestedDisconnect) {
  using Error = typename TestFixture::Error;
  ASSERT_NO_FATAL_FAILURE(this->Link());
  this->Write({0x22});
  ASSERT_TRUE(this->RunUntil([this] { return !this->data.empty(); })) << "no answer to the battery request";
  EXPECT_EQ(this->data.front().front(), 0x22);
  EXPECT_TRUE(this->RunUntil([this] { return this->written == 1; })) << "the write was not confirmed";
  EXPECT_TRUE(this->failures.empty());

  this->Write({0x22}, BLEConstants::SUBSCRIBE_CHARACTERISTIC);
  ASSERT_TRUE(this->RunUntil([this] { return !this->failures.empty(); }));
  EXPECT_EQ(this->failures.back().error, Error::OperationFailed) << this->failures.back().text;

  bool done = false;
  this->Call([this, &done] {
    this->central().DisconnectPeripheral(this->toy, [this, &done](const std::string& address) {
      this->Heard();
      EXPECT_EQ(address, this->toy);
      done = true;
    });
  });
  ASSERT_TRUE(this->RunUntil([&] { return done; }));
  EXPECT_TRUE(this->lost.empty()) << "a requested disconnect is no loss";
  this->failures.clear();
  this->Write({0x22});
  ASSERT_TRUE(this->RunUntil([this] { return !this->failures.empty(); }));
  EXPECT_EQ(this->failures.back().error, Error::NotConnected) << this->failures.back().text;
  EXPECT_EQ(this->written, 1);
}

// The phone's Bluetooth switched off under a link: the link is lost once and the radio says
// AdapterOff; starting it again while off says AdapterOff too.
TYPED_TEST_P(BLECentralContract, AdapterOffIsATypedError) {
  using Error = typename TestFixture::Error;
  ASSERT_NO_FATAL_FAILURE(this->Link());
  this->env.AdapterOff();
  ASSERT_TRUE(this->RunUntil([this] { return !this->lost.empty() && !this->failures.empty(); }));
  EXPECT_EQ(this->lost, std::vector<std::string>{this->toy});
  EXPECT_EQ(this->failures.back().error, Error::AdapterOff) << this->failures.back().text;

  this->failures.clear();
  this->Init();
  ASSERT_TRUE(this->RunUntil([this] { return !this->failures.empty() || this->inits > 1; }));
  EXPECT_EQ(this->inits, 1) << "a radio that is off does not come up";
  ASSERT_FALSE(this->failures.empty());
  EXPECT_EQ(this->failures.back().error, Error::AdapterOff) << this->failures.back().text;
}

// The toy switched off under a link: the link is lost once; a write after it finds no link.
TYPED_TEST_P(BLECentralContract, ToyGoneLosesTheLinkAndWritesFindNone) {
  using Error = typename TestFixture::Error;
  ASSERT_NO_FATAL_FAILURE(this->Link());
  this->env.ToyControl("off");
  ASSERT_TRUE(this->RunUntil([this] { return !this->lost.empty(); })) << "the loss was not reported";
  this->RunUntil([] { return false; }, 0.3);
  EXPECT_EQ(this->lost, std::vector<std::string>{this->toy});
  this->Write({0x22});
  ASSERT_TRUE(this->RunUntil([this] { return !this->failures.empty(); }));
  EXPECT_EQ(this->failures.back().error, Error::NotConnected) << this->failures.back().text;
  EXPECT_EQ(this->written, 0);
}

REGISTER_TYPED_TEST_SUITE_P(BLECentralContract, LinkRoundTripAndRequestedDisconnect, AdapterOffIsATypedError,
                            ToyGoneLosesTheLinkAndWritesFindNone);
