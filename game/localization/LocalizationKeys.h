/*
 * Builds an enumeration and its count at compile time from one macro list, so a key added to the
 * list reaches both without a second edit. A key's place in the list is its numeric value, and
 * LocalizationManager uses that value as the index into a language's texts. A key put in the
 * middle therefore shifts the value of each key after it, while one added at the end leaves the
 * others alone. The spelling matters as well: language records and the lookup by name use the
 * exact name, so a renamed key no longer matches text stored under the old one.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/serialization/EnumTraits.h"

// The one list of display text keys, in value order (numbered 0, 1, 2 ... from the top). The enumeration and
// its name table are both made from it. The premade pranks' names and descriptions are
// ID_PrankName_... and ID_PrankCopy_....
#define DODA_LOCALIZATION_KEYS(X) \
  X(ID_Back) \
  X(ID_Home) \
  X(ID_When) \
  X(ID_Say) \
  X(ID_Repeat) \
  X(ID_PrankDetailHeader) \
  X(ID_TestOnHead) \
  X(ID_ActivatePrank) \
  X(ID_Reset) \
  X(ID_Prank) \
  X(ID_Off) \
  X(ID_On) \
  X(ID_PrankWhen_LightsOff) \
  X(ID_PrankWhen_LightsOn) \
  X(ID_PrankWhen_HeadLiftUp) \
  X(ID_PrankRepeatOptions_OneTime) \
  X(ID_PrankRepeatOptions_TwoTime) \
  X(ID_PrankRepeatOptions_ThreeTime) \
  X(ID_Custom_Prank_Default_Name) \
  X(ID_PrankDetailHeaderCustom) \
  X(ID_PrankDetailHeaderRecent) \
  X(ID_Yes) \
  X(ID_No) \
  X(ID_PrankActivateConfirmMessage) \
  X(ID_PrankResetConfirmMessage) \
  X(ID_MakeMeSayTitle) \
  X(ID_MakeMeDoTitle) \
  X(ID_RecordMode) \
  X(ID_SaveVideoConfirmMessage) \
  X(ID_MoreTitle) \
  X(ID_Activities) \
  X(ID_DoNotPush) \
  X(ID_Alarm) \
  X(ID_PrankAlarmConfirmMessage) \
  X(ID_PrankAlarmSetAlarmTimeMessage) \
  X(ID_PrivacyPolicy) \
  X(ID_NightMode) \
  X(ID_PartyMode) \
  X(ID_CustomPrank) \
  X(ID_PremadePrank) \
  X(ID_NightModeTitle) \
  X(ID_PartyModeTitle) \
  X(ID_BLE_ToyNotConnected) \
  X(ID_BLE_ScanAgain) \
  X(ID_BLE_PlayWithoutToy) \
  X(ID_KissingTime) \
  X(ID_BuyTitle) \
  X(ID_BuyIt) \
  X(ID_Checkout) \
  X(ID_ScanAgain) \
  X(ID_PrankRepeatOptions_FiveTime) \
  X(ID_PrankRepeatOptions_TenTime) \
  X(ID_PrankWhenEverything) \
  X(ID_PrankWhenLightChange) \
  X(ID_PrankWhenNoise) \
  X(ID_PrankWhenMovement) \
  X(ID_PrankWhenOr) \
  X(ID_PrankBedSay) \
  X(ID_PrankBathSay) \
  X(ID_PrankCaptiveSay) \
  X(ID_PrankFridgeSay) \
  X(ID_PrankSetupTimer) \
  X(ID_PrankWhen_LightChange) \
  X(ID_PrankWhen_Noise) \
  X(ID_PrankWhen_Movement) \
  X(ID_PrankCustomSequenceTypes_Outbursts) \
  X(ID_PrankCustomSequenceTypes_Jokes) \
  X(ID_PrankCustomSequenceTypes_Threats) \
  X(ID_PrankCustomSequenceTypes_Insults) \
  X(ID_PrankCustomSequenceTypes_Greetings) \
  X(ID_NightModeDesc) \
  X(ID_PartyModeDesc) \
  X(ID_ALARM_MINUTES) \
  X(ID_ALARM_HOURS) \
  X(ID_ALARM_DAYS) \
  X(ID_ALARM_WEEKS) \
  X(ID_ALARM_MINUTE) \
  X(ID_ALARM_HOUR) \
  X(ID_ALARM_DAY) \
  X(ID_ALARM_WEEK) \
  X(ID_KissingTimeDesc) \
  X(ID_UserAgreement) \
  X(ID_SFX) \
  X(ID_Music) \
  X(ID_Mute) \
  X(ID_Low) \
  X(ID_High) \
  X(ID_Language) \
  X(ID_MakeMeDo) \
  X(ID_MakeMeSay) \
  X(ID_MoreStuff) \
  X(ID_OK) \
  X(ID_DeviceConnected) \
  X(ID_LocationMessage) \
  X(ID_DeviceDisconnected) \
  X(ID_ConnectBuy) \
  X(ID_ConnectInstruct) \
  X(ID_Connect) \
  X(ID_PressButtonAuth) \
  X(ID_News) \
  X(ID_Alexa) \
  X(ID_Outbursts) \
  X(ID_Bedtime) \
  X(ID_Insults) \
  X(ID_Selfies) \
  X(ID_Threats) \
  X(ID_Goodbyes) \
  X(ID_Greetings) \
  X(ID_Food) \
  X(ID_Jokes) \
  X(ID_FTUEDesc) \
  X(ID_LeaveAppMsg) \
  X(ID_GoBack) \
  X(ID_Continue) \
  X(ID_ConnectTappity) \
  X(ID_PrankInProgess) \
  X(ID_NightModeInProgess) \
  X(ID_PartyModeProgess) \
  X(ID_EndPrank) \
  X(ID_EndNight) \
  X(ID_EndParty) \
  X(ID_ActivitiesDesc) \
  X(ID_WorstAlarm) \
  X(ID_DoNotPressWarning) \
  X(ID_FlingInstruct) \
  X(ID_PrankName_Bathroom) \
  X(ID_PrankCopy_Bathroom) \
  X(ID_PrankName_Bed) \
  X(ID_PrankCopy_Bed) \
  X(ID_PrankName_Fridge) \
  X(ID_PrankCopy_Fridge) \
  X(ID_PrankName_Captive) \
  X(ID_PrankCopy_Captive) \
  X(ID_ConnectChecking) \
  X(ID_NoBrowser) \
  X(ID_AgeGateTitle) \
  X(ID_AgeGateWarning) \
  X(ID_AlarmPickLaterTime) \
  X(ID_RecordingEmpty) \
  X(ID_RecordingFailed) \
  X(ID_SaveVideoFailed) \
  X(ID_ShareFailed) \
  X(ID_ShareRefused) \
  X(ID_NoCamera) \
  X(ID_ToyStillBusy) \
  X(ID_ToyJobEnded) \
  X(ID_LowBattery) \
  X(ID_ConnectTapToLook) \
  X(ID_ConnectUnreachable) \
  X(ID_ContactUs) \
  X(ID_PageUnavailable) \
  X(ID_AddressNotSetUp) \
  X(ID_CameraRefused) \
  X(ID_CameraUnsupported) \
  X(ID_ShareUnsupported)

// The keys of the display texts; each language record holds one text per key.
enum class LocalizationKeys : int32_t {
// Turns each list entry into a bare enumerator followed by a comma. No entry gives a value, so C++
// numbers them from 0: ID_Back is 0, ID_Home 1, ID_When 2. The comma left after the last entry is
// allowed in an enumeration.
#define DODA_LOCALIZATION_KEY(name) name,
  // The list macro takes another macro's name and applies it to each key. That helper is undefined
  // right after use because the count below defines the same name with a different body.
  DODA_LOCALIZATION_KEYS(DODA_LOCALIZATION_KEY)
#undef DODA_LOCALIZATION_KEY
};

// The number of keys.
#define DODA_LOCALIZATION_KEY(name) +1
// Expands to 0 +1 +1 and so on, one +1 for each key, so a list of three would give 3; the key's
// name itself is dropped. As the values start at 0 without gaps, valid keys run from 0 to
// kLocalizationKeyCount - 1.
inline constexpr int kLocalizationKeyCount = 0 DODA_LOCALIZATION_KEYS(DODA_LOCALIZATION_KEY);
#undef DODA_LOCALIZATION_KEY

// The key's name ("ID_Back"), or its decimal number when it has none.
std::string ToString(LocalizationKeys key);

// The key with that exact (case-sensitive) name, or nothing.
std::optional<LocalizationKeys> LocalizationKeyFromName(std::string_view name);

// Has to follow the enumeration, since the macro names a type that must be declared by then.
DODA_ENUM(LocalizationKeys);
