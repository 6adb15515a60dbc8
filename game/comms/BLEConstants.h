#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/serialization/EnumTraits.h"

// The toy's GATT identifiers and name, the link's timing constants, the toy's mode numbers and
// the catalogue-only bucket list.
struct BLEConstants {
  // Advertised local name of the toy; a scan result must match it exactly.
  static constexpr std::string_view DEVICE_NAME = "TarrowBLE";
  static constexpr std::string_view SERVICE_UUID = "7cd80aa0-b9ec-42cb-9ace-10389f7e2576";
  static constexpr std::string_view WRITE_CHARACTERISTIC = "7cd801b0-b9ec-42cb-9ace-10389f7e2576";
  static constexpr std::string_view SUBSCRIBE_CHARACTERISTIC = "7cd802b0-b9ec-42cb-9ace-10389f7e2576";
  static constexpr std::string_view FULL_UUID_PREFIX = "7cd8";
  static constexpr std::string_view FULL_UUID_SUFFIX = "-b9ec-42cb-9ace-10389f7e2576";
  // Period of the keep-alive packet, in seconds.
  static constexpr float KEEPALIVE_TX_INTERVAL = 5.0f;
  // Hexadecimal characters of the phone's identifier that form the authentication id.
  static constexpr int DEVICE_ID_BYTES_FOR_AUTHENTICATION = 12;

  // The toy's modes: the mode byte of START_PRANK and of the current-mode indication.
  enum class Modes : uint8_t {
    Default = 0,
    Bathroom = 1,
    Fridge = 2,
    Bed = 3,
    Party = 4,
    Nighttime = 5,
    Captive = 6,
    WhatModeIsThis = 7,
    Custom = 8,
  };

  // An older bucket list without eSBK_Night_Idle2/3; no packet uses it (packets use BucketData).
  enum class Buckets : uint8_t {
    eSBK_FTUE = 0,
    eSBK_PowerOn = 1,
    eSBK_Def_Wake = 2,
    eSBK_Def_LiftUp = 3,
    eSBK_Def_PutDown = 4,
    eSBK_Def_UpsideDown = 5,
    eSBK_Def_Upright = 6,
    eSBK_Def_Shake = 7,
    eSBK_Def_AfterShake = 8,
    eSBK_Def_FirstLight = 9,
    eSBK_Def_MouthTouch = 10,
    eSBK_Def_MouthHold = 11,
    eSBK_Def_Babble = 12,
    eSBK_Def_SharpNoise = 13,
    eSBK_Def_Idle = 14,
    eSBK_Def_IdleApp = 15,
    eSBK_Def_Sleep = 16,
    eSBK_Alarm_SFX = 17,
    eSBK_Def_Alarm = 18,
    eSBK_Def_Alarm_Early = 19,
    eSBK_Def_Alarm_Late = 20,
    eSBK_Def_LowBat = 21,
    eSBK_Button = 22,
    eSBK_Bath_Intro = 23,
    eSBK_Bath_Prank = 24,
    eSBK_Frid_Intro = 25,
    eSBK_Fride_Prank = 26,
    eSBK_Bed_Intro = 27,
    eSBK_Bed_Prank = 28,
    eSBK_Kidnapped_Intro = 29,
    eSBK_Party_Intro = 30,
    eSBK_Party_Babble = 31,
    eSBK_Party_Idle = 32,
    eSBK_Night_Intro = 33,
    eSBK_Night_Idle = 34,
    eSBK_SB_Insults = 35,
    eSBK_SB_Greetings = 36,
    eSBK_SB_Goodbyes = 37,
    eSBK_SB_Bedtime = 38,
    eSBK_SB_Outbursts = 39,
    eSBK_SB_Food = 40,
    eSBK_SB_Jokes = 41,
    eSBK_SB_Alexa = 42,
    eSBK_SB_News = 43,
    eSBK_SB_Threats = 44,
    eSBK_SB_PhotoVideo = 45,
    eSBK_Convo_Misc_Opener = 46,
    eSBK_Convo_Misc_Phrase = 47,
    eSBK_Convo_Misc_Closer = 48,
    eSBK_Convo_TwoPart_Opener = 49,
    eSBK_Convo_TwoPart_Closer = 50,
    eSBK_Convo_Therapy_Opener = 51,
    eSBK_Convo_Therapy_Phrase = 52,
    eSBK_Convo_Therapy_Closer = 53,
    eSBK_Convo_Talkshow_Opener = 54,
    eSBK_Convo_Talkshow_Phrase = 55,
    eSBK_Convo_Talkshow_Closer = 56,
    eSBK_Convo_Timeout = 57,
    eSBK_BLEConnect = 58,
    eSBK_MakeMeSay = 59,
    eSBK_MakeMeDo = 60,
    eSBK_More = 61,
    eSBK_AlarmSet = 62,
    eSBK_Misc = 63,
    eSBK_BLEDisconnect = 64,
    eSBK_PrankMode = 65,
    eSBK_Kiss = 66,
    NUM_BUCKETS = 67,
  };

  // A 4-character short id becomes FULL_UUID_PREFIX + id + FULL_UUID_SUFFIX; any other text is
  // returned unchanged.
  static std::string FullUUID(std::string_view uuid);
};

// The mode's name, or its decimal number when it has none.
std::string ToString(BLEConstants::Modes value);
// The bucket's name, or its decimal number when it has none.
std::string ToString(BLEConstants::Buckets value);

// Mode names for declared fields (a prank record's toy mode).
DODA_ENUM(BLEConstants::Modes);
