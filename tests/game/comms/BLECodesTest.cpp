/*
 * Pins down the numeric codes, names and UUIDs that the Bluetooth link works with. The tests
 * compare enum values, their ToString text and a few constants with literal values, so an
 * accidental renumbering or renaming shows up here. They need no engine or radio and share no
 * state. The bucket test matters most when editing the enums, because two of them use the same
 * names with partly different numbers.
 */
#include "game/comms/BLECodes.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/comms/BLEConstants.h"
#include "game/comms/BucketData.h"
#include "game/data/prank/PrankCustomSequenceTypes.h"
#include "game/data/prank/PrankRepeatOptions.h"
#include "game/data/prank/PrankWhen.h"

namespace {

// Builds enum values that may have no named member. It takes an unsigned value, so the -1 case
// below uses static_cast directly.
template <typename E>
E As(unsigned value) {
  return static_cast<E>(value);
}

TEST(BLECodesTest, ToStringNamesValuesAndPrintsUnnamedOnesAsNumbers) {
  using C = BLECodes;
  // The text is produced while the table is being built, which lets one table hold results from
  // many unrelated enum types.
  struct Case {
    std::string actual;
    const char* expected;
  };
  // Unnamed values come out in decimal, even where the source is hexadecimal: 0x45 prints as 69
  // and 0x87 as 135. The PNum row uses 258, which does not fit in one byte, so a value narrowed to
  // a byte would print as 2.
  const Case cases[] = {
      {ToString(C::App2ToyOpcodes::START_CUSTOM_PRANK_TIMES), "START_CUSTOM_PRANK_TIMES"},
      {ToString(As<C::App2ToyOpcodes>(0x45)), "69"},
      {ToString(C::toy2AppOpcodes::INDICATE_ALARM_STATUS), "INDICATE_ALARM_STATUS"},
      {ToString(As<C::toy2AppOpcodes>(0x87)), "135"},
      {ToString(C::AppModeSignalCodes::APP_MODE_SIGNAL_KEEP_ALIVE), "APP_MODE_SIGNAL_KEEP_ALIVE"},
      {ToString(As<C::AppModeSignalCodes>(C::LeaveAppModeCode)), "140"},
      {ToString(C::AuthenticationRequestType::REQUEST_AUTHENTICATION), "REQUEST_AUTHENTICATION"},
      {ToString(C::BLE_DESTINATION::NORDIC), "NORDIC"},
      {ToString(C::SequenceType::HIGH_LEVEL), "HIGH_LEVEL"},
      {ToString(As<C::SequenceType>(0)), "0"},
      {ToString(As<C::PNum>(258)), "258"},
      {ToString(C::MotorType::MOTOR_BODY), "MOTOR_BODY"},
      {ToString(C::MotorState::MOTOR_STATE_COAST), "MOTOR_STATE_COAST"},
      {ToString(C::MotorDirection::DIRECTION_FASTEST), "DIRECTION_FASTEST"},
      {ToString(C::InputRecorded::BODY_CAM_POSITION), "BODY_CAM_POSITION"},
      {ToString(As<C::InputRecorded>(10)), "10"},
      {ToString(BLEConstants::Modes::WhatModeIsThis), "WhatModeIsThis"},
      {ToString(As<BLEConstants::Modes>(9)), "9"},
      {ToString(BucketData::eSBK_Kiss), "eSBK_Kiss"},
      {ToString(BucketData::NUM_BUCKETS), "NUM_BUCKETS"},
      {ToString(As<BucketData>(200)), "200"},
      {ToString(BLEConstants::Buckets::eSBK_Night_Idle), "eSBK_Night_Idle"},
      {ToString(BLEConstants::Buckets::eSBK_SB_Insults), "eSBK_SB_Insults"},
      {ToString(BLEConstants::Buckets::eSBK_Kiss), "eSBK_Kiss"},
      {ToString(BLEConstants::Buckets::NUM_BUCKETS), "NUM_BUCKETS"},
      {ToString(As<BLEConstants::Buckets>(68)), "68"},
      {ToString(PrankWhen::Movement), "Movement"},
      {ToString(static_cast<PrankWhen>(-1)), "-1"},
      {ToString(PrankRepeatOptions::FiveTime), "FiveTime"},
      {ToString(static_cast<PrankRepeatOptions>(5)), "5"},
      {ToString(PrankCustomSequenceTypes::Greetings), "Greetings"},
      {ToString(static_cast<PrankCustomSequenceTypes>(7)), "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(BLECodesTest, KeepAliveIsAppModeSignalKeepAlive) {
  // The keep-alive and leave codes differ by one, 0x8D against 0x8C, so they are easily confused.
  EXPECT_EQ(BLECodes::KeepAlive, (std::array<uint8_t, 2>{0x50, 0x8D}));
  EXPECT_EQ(BLECodes::LeaveAppModeCode, 0x8C);
}

// The numbers agree up to eSBK_Night_Idle at 34. BucketData then has two more entries, at 35 and
// 36, so later buckets are 2 lower in Buckets: eSBK_SB_Insults is 35 there and 37 in BucketData.
// Casting one enum to the other is therefore wrong past 34, since 35 means eSBK_Night_Idle2 in
// BucketData.
TEST(BLECodesTest, BucketsSkipTheTwoExtraNightIdlesOfBucketData) {
  using B = BLEConstants::Buckets;
  struct Case {
    B bucket;
    BucketData data;
    unsigned bucketValue;
    unsigned dataValue;
  };
  // The rows take the start, both sides of the gap, later entries and the final count, which also
  // differs by 2.
  const Case cases[] = {
      {B::eSBK_FTUE, BucketData::eSBK_FTUE, 0, 0},
      {B::eSBK_Night_Idle, BucketData::eSBK_Night_Idle, 34, 34},
      {B::eSBK_SB_Insults, BucketData::eSBK_SB_Insults, 35, 37},
      {B::eSBK_SB_Outbursts, BucketData::eSBK_SB_Outbursts, 39, 41},
      {B::eSBK_Kiss, BucketData::eSBK_Kiss, 66, 68},
      {B::NUM_BUCKETS, BucketData::NUM_BUCKETS, 67, 69},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<unsigned>(c.bucket), c.bucketValue) << ToString(c.bucket);
    EXPECT_EQ(static_cast<unsigned>(c.data), c.dataValue) << ToString(c.data);
    // The names match even where the numbers do not, so a bucket can be matched by name across the
    // two enums.
    EXPECT_EQ(ToString(c.bucket), ToString(c.data));
  }
  EXPECT_EQ(static_cast<unsigned>(BucketData::eSBK_Night_Idle2), 35u);
  EXPECT_EQ(static_cast<unsigned>(BucketData::eSBK_Night_Idle3), 36u);
}

TEST(BLECodesTest, ShortUuidsExpandToTheToysFullUuids) {
  EXPECT_EQ(BLEConstants::FullUUID("0aa0"), BLEConstants::SERVICE_UUID);
  EXPECT_EQ(BLEConstants::FullUUID("01b0"), BLEConstants::WRITE_CHARACTERISTIC);
  EXPECT_EQ(BLEConstants::FullUUID("02b0"), BLEConstants::SUBSCRIBE_CHARACTERISTIC);
  // A UUID that is already complete comes back unchanged, so expanding twice does no harm.
  EXPECT_EQ(BLEConstants::FullUUID(BLEConstants::SERVICE_UUID), BLEConstants::SERVICE_UUID);
  // Three characters are not a short UUID, so the text is returned as it was and no error is
  // raised.
  EXPECT_EQ(BLEConstants::FullUUID("02b"), "02b");
  EXPECT_EQ(BLEConstants::FullUUID(""), "");
}

}  // namespace
