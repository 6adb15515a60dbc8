#include "game/data/prank/PrankManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/RecordRegistry.h"
#include "game/GameStateTypes.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PranksList.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "tests/game/comms/BLEManagerFixture.h"

namespace {

// A connected toy, the screen manager that hosts the start task, and the prank lists loaded
// from the app's own assets. RecentPranksUpdated is written into the console record, so that
// its place among the "Tx:" lines shows.
class PrankManagerTest : public BLEManagerFixture {
 protected:
  // The manager is a singleton, so it is reset here and again in TearDown; otherwise the lists and
  // active mode of one test would reach the next. Record types and the asset root are in place
  // before a test calls LoadPrankData, which builds its lists from them.
  void SetUp() override {
    BLEManagerFixture::SetUp();
    PrankManager::ResetInstanceForTests();
    engine::RecordRegistry::Register<PrankData>();
    engine::RecordRegistry::Register<PranksList>();
    // Without the variable the root becomes "./assets", which is found only when the test runs
    // from the source directory.
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");
    engine::Random::InitState(7);
    // The delayed start runs as a task of this component; the pointer is kept so that a test can
    // stop its tasks.
    host = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    // Writing the event into the console gives it an index among the packets, so a test can tell
    // that it came between the two alarm clears and not merely that it came.
    EventManager::instance().AddListener(
        GameEventIDs::RecentPranksUpdated,
        GameEventCallback(this, "recent", [this](const GameEventArgs*) { console.emplace_back("RecentPranksUpdated"); }));
    Connect();
  }

  void TearDown() override {
    PrankManager::ResetInstanceForTests();
    engine::Resources::Clear();
    BLEManagerFixture::TearDown();
  }

  PrankManager& Manager() { return PrankManager::instance(); }
  // Both accessors dereference the loaded lists without a check, so call LoadPrankData first.
  // Premade indices follow the asset's order: 0 Bathroom, 1 Bed, 2 Fridge, 3 Captive.
  PrankData& Premade(int i) { return *Manager().premadePranks()->pranks[i]; }
  PrankData& Custom(int i) { return *Manager().customPranks()->pranks[i]; }
  // This is the manager's live list, not a copy: slots move with each activation, and unused ones
  // are null.
  std::vector<std::shared_ptr<PrankData>>& Recent() { return Manager().recentPranks()->pranks; }

  // The activation's traffic and news from `from` on: "Tx:" lines other than the keep-alive,
  // the custom prank logs, and RecentPranksUpdated.
  std::vector<std::string> Traffic(std::size_t from) const {
    // The keep-alive is dropped by exact text, trailing space included, because its place depends
    // on timing and would make the line counts unstable. The "StartCustomPrank" prefix has no
    // colon, so it covers all three custom logs.
    std::vector<std::string> out;
    for (auto& line : ConsoleSince(from)) {
      if (line == "Tx: 50 8D ") continue;
      if (line.starts_with("Tx: ") || line.starts_with("StartCustomPrank") || line.starts_with("StartPrank:") ||
          line == "RecentPranksUpdated") {
        out.push_back(line);
      }
    }
    return out;
  }

  // Arms a record the way the prank-timer dialog does and runs until its start went out.
  std::vector<std::string> Activate(PrankData& prank, std::vector<double>& writeTimes) {
    // Both positions are taken before arming, since the first packets go out inside ToggleActive.
    std::size_t from = console.size();
    std::size_t firstWrite = ble.writes.size();
    prank.ToggleActive(true);
    // Six seconds cover the 5 s wait and the 0.06 s gap before the start packet.
    RunFor(6.0);
    for (std::size_t i = firstWrite; i < ble.writes.size(); ++i) {
      // Times are appended and the vector is not cleared, so a caller that checks them by index
      // has to pass an empty one. The keep-alive is left out here as in Traffic, so that times and
      // "Tx:" lines pair up.
      if (ble.writes[i].bytes != std::vector<uint8_t>{0x50, 0x8D}) writeTimes.push_back(ble.writes[i].time);
    }
    return Traffic(from);
  }

  // The acknowledgement clip: PLAY_SEQUENCE, type 0, one of 487 to 491 (little-endian).
  static void ExpectAcknowledgement(const std::string& line) {
    // The id's low byte comes first: 487 is 0x01E7 and goes out as E7 01, 491 is 0x01EB and goes
    // out as EB 01. The clip varies from one activation to the next, so tests accept any of the
    // five.
    static const std::vector<std::string> allowed = {"Tx: 17 00 E7 01 ", "Tx: 17 00 E8 01 ", "Tx: 17 00 E9 01 ",
                                                     "Tx: 17 00 EA 01 ", "Tx: 17 00 EB 01 "};
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), line), allowed.end()) << line;
  }

  // The toy reports its mode.
  void Report(uint8_t mode) {
    const std::vector<uint8_t> bytes{0x1A, mode};
    // The bytes are captured by value, so the callback does not depend on this function's local
    // still being alive.
    Deliver([this, bytes] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), bytes); });
  }

  static constexpr const char* AlarmClear = "Tx: 84 00 00 00 00 00 00 00 00 ";
  // Delays end on a frame boundary, so a measured time may be up to one frame late. At this rate
  // 0.06 s is 3.6 frames and is reached on the fourth, after about 0.067 s.
  static constexpr double Frame = 1.0 / 60.0;

  UIManager* host = nullptr;
};

TEST_F(PrankManagerTest, LoadBuildsTheThreeLists) {
  // A stored key for slot 3 must not fill that slot: all ten recent entries are expected to be
  // null below.
  engine::PlayerPrefs::SetInt("Past3", 1);
  Manager().LoadPrankData();
  ASSERT_TRUE(Manager().HasLoaded());
  EXPECT_TRUE(Logged("Loaded Custom 3 pranks"));
  EXPECT_TRUE(Logged("Loaded Premade 4 pranks"));

  const BLEConstants::Modes modes[] = {BLEConstants::Modes::Bathroom, BLEConstants::Modes::Bed,
                                       BLEConstants::Modes::Fridge, BLEConstants::Modes::Captive};
  const std::string names[] = {"Bathroom", "Bed", "Fridge", "Captive"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Premade(i).blePrankMode, modes[i]) << i;
    EXPECT_EQ(Premade(i).prankType, PrankType::Premade) << i;
    EXPECT_FALSE(Premade(i).prankName.empty()) << i;
    ASSERT_NE(Premade(i).bannerImage, nullptr) << i;
    EXPECT_EQ(Premade(i).bannerImage->name, "Pranks/" + names[i] + "Banner");
    EXPECT_EQ(Premade(i).previewImages->size(), 3u) << i;
    // Compares addresses: the lookup hands out the list's own record, so arming the result arms
    // the listed prank.
    EXPECT_EQ(Manager().GetPrank(modes[i]), &Premade(i));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Custom(i).prankType, PrankType::Custom);
    EXPECT_EQ(Custom(i).index, i);
    EXPECT_EQ(Custom(i).blePrankMode, BLEConstants::Modes::Custom);
  }
  // The recent list has its ten slots from the start, filled with nulls, so its size says nothing
  // about how many pranks it holds; GetNumberOfNonNullPranks does.
  ASSERT_EQ(Recent().size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Recent()[i], nullptr) << i;
  EXPECT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), 0);
}

// The premade list names its texts by key: they come in the phone's language, English when
// the language has no record.
TEST_F(PrankManagerTest, PremadeNamesAndDescriptionsComeInThePhonesLanguage) {
  RegisterGameStateTypes();
  struct Case {
    const char* locale;
    const char* systemLanguage;
    const char* bathroomName;
    const char* bathroomCopyStart;
  };
  // No Greek record is among the languages loaded below, so the third case exercises the fallback
  // to English.
  const Case cases[] = {{"de-DE", "German", "Badezimmer-Kumpel", "Versteck Doda im Badezimmer."},
                        {"fr-FR", "French", "Copain de salle de bain", "Cache Doda dans la salle de bain."},
                        {"el-GR", "Greek", "Bathroom Buddy", "Hide Doda in the bathroom."}};
  // The path is copied out first because each pass sets the root anew from it.
  const std::string assets = engine::Resources::root().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.systemLanguage);
    // A fresh load: the list's records are the asset's own.
    engine::Resources::SetRoot(assets);
    PrankManager::ResetInstanceForTests();
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, c.locale);
    engine::SystemInfo::Override(engine::DeviceInfoField::Language, c.systemLanguage);
    engine::Node* node = engine_.CreateNode("LocalizationManager");
    // The node stays inactive while the language list is filled and is switched on afterwards, so
    // the component starts with its records in place. LoadPrankData comes later still, because the
    // texts are looked up during the load.
    node->SetActive(false);
    auto* localization = node->AddComponent<LocalizationManager>();
    for (const char* record : {"languages/English", "languages/GER", "languages/FRE"}) {
      auto loaded = engine::Resources::Load<LocalizationLanguage>(record);
      ASSERT_TRUE(loaded) << record;
      localization->languages.push_back(loaded.value());
    }
    node->SetActive(true);
    Manager().LoadPrankData();
    EXPECT_EQ(Premade(0).prankName, c.bathroomName);
    EXPECT_TRUE(Premade(0).prankCopy.starts_with(c.bathroomCopyStart)) << Premade(0).prankCopy;
    // A text that still starts with "ID_" is a key for which no translation was put in.
    for (int i = 0; i < 4; ++i) {
      EXPECT_FALSE(Premade(i).prankName.starts_with("ID_")) << i;
      EXPECT_FALSE(Premade(i).prankCopy.starts_with("ID_")) << i;
    }
    // A frame runs after the destruction, before the next pass creates its own LocalizationManager
    // node.
    engine_.Destroy(node);
    RunFor(Frame);
  }
}

// A stored "Past" key holds no record to load: its slot stays empty (no nameless recent prank
// in slot 0), and the keys are reported in one warning.
TEST_F(PrankManagerTest, StoredRecentKeysWithoutARecordAreSkippedAndReportedOnce) {
  struct Case {
    std::vector<std::string> keys;
    std::string warning;  // empty: none
  };
  for (const Case& c : {Case{{}, ""}, Case{{"Past0"}, "Recent pranks: stored keys Past0 hold no prank record; skipped"},
                        Case{{"Past0", "Past3", "Past9"},
                             "Recent pranks: stored keys Past0, Past3, Past9 hold no prank record; skipped"}}) {
    SCOPED_TRACE(c.warning);
    // Keys stored by the previous pass would otherwise show up in this pass's warning.
    engine::PlayerPrefs::DeleteAll();
    for (const std::string& key : c.keys) engine::PlayerPrefs::SetInt(key, 1);
    std::vector<std::string> warnings;
    // The subscription is declared after the vector it writes to, so it is destroyed first and
    // cannot call back into a dead one.
    auto sub = engine::Debug::OnLogMessage([&](std::string_view m, std::string_view, engine::LogType type) {
      if (type == engine::LogType::Warning && m.starts_with("Recent pranks")) warnings.emplace_back(m);
    });
    PrankManager::ResetInstanceForTests();
    Manager().LoadPrankData();
    // Comparing whole vectors also proves the number: no warning without stored keys, and a single
    // one for three keys, not one per key.
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
    ASSERT_EQ(Recent().size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Recent()[i], nullptr) << i;
    // The list starts empty and fills as before.
    Premade(0).ToggleActive(true);
    // The copy is in the list as soon as ToggleActive returns; no frame has run yet.
    EXPECT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), 1);
    EXPECT_EQ(Recent()[0]->prankName, Premade(0).prankName);
  }
}

// What is stored comes back on the next load: the custom pranks as edited and the recent list
// (a premade copy with its source's pictures and texts, a custom copy that starts as custom),
// each with the repeat it was armed with. Stored texts that are no record are skipped.
TEST_F(PrankManagerTest, CustomAndRecentPranksSurviveAReload) {
  engine::PlayerPrefs::DeleteAll();
  Manager().LoadPrankData();
  PrankData& custom = *Manager().customPranks()->pranks[1];
  custom.prankCustomSequence = PrankCustomSequenceTypes::Insults;
  custom.repeatOption = PrankRepeatOptions::TwoTime;
  for (bool& flag : *custom.when) flag = false;
  (*custom.when)[PrankWhen::Movement] = true;
  custom.ToggleActive(true);
  Premade(2).repeatOption = PrankRepeatOptions::TenTime;
  Premade(2).ToggleActive(true);
  engine::PlayerPrefs::SetString("Custom2", "{\"name\": 3}");
  engine::PlayerPrefs::SetString("Past5", "{\"from\": \"Premade\", \"mode\": 77, \"name\": \"x\", \"say\": 0, \"repeat\": 0, \"when\": [true, false, false]}");
  // A recent copy's stored form names the kind it starts as, in the spelling already stored on phones.
  EXPECT_EQ(nlohmann::json::parse(engine::PlayerPrefs::GetString("Past0")).value("from", ""), "Premade");
  EXPECT_EQ(nlohmann::json::parse(engine::PlayerPrefs::GetString("Past1")).value("from", ""), "Custom");

  std::vector<std::string> warnings;
  auto sub = engine::Debug::OnLogMessage([&](std::string_view m, std::string_view, engine::LogType type) {
    if (type == engine::LogType::Warning) warnings.emplace_back(m);
  });
  const std::string premadeName = Premade(2).prankName;
  const auto* banner = Premade(2).bannerImage;
  const std::string customName = custom.prankName;
  PrankManager::ResetInstanceForTests();
  Manager().LoadPrankData();
  EXPECT_EQ(warnings, (std::vector<std::string>{"Custom pranks: stored key Custom2 holds no prank record; skipped",
                                                "Recent pranks: stored keys Past5 hold no prank record; skipped"}));

  const PrankData& restored = *Manager().customPranks()->pranks[1];
  EXPECT_EQ(restored.prankCustomSequence, PrankCustomSequenceTypes::Insults);
  EXPECT_EQ(restored.repeatOption, PrankRepeatOptions::TwoTime);
  EXPECT_TRUE((*restored.when)[PrankWhen::Movement]);
  EXPECT_FALSE((*restored.when)[PrankWhen::LightChange]);
  EXPECT_EQ(Manager().customPranks()->pranks[2]->repeatOption, PrankRepeatOptions::ThreeTime);

  ASSERT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), 2);
  const PrankData& premadeCopy = *Recent()[0];
  EXPECT_EQ(premadeCopy.prankType, PrankType::Past);
  EXPECT_EQ(premadeCopy.StartsAs(), PrankType::Premade);
  EXPECT_EQ(premadeCopy.prankName, premadeName);
  EXPECT_EQ(premadeCopy.bannerImage, banner);
  EXPECT_EQ(premadeCopy.repeatOption, PrankRepeatOptions::TenTime);
  EXPECT_EQ(premadeCopy.index, 0);
  const PrankData& customCopy = *Recent()[1];
  EXPECT_EQ(customCopy.StartsAs(), PrankType::Custom);
  EXPECT_EQ(customCopy.prankName, customName);
  EXPECT_EQ(customCopy.prankCustomSequence, PrankCustomSequenceTypes::Insults);
  EXPECT_EQ(customCopy.repeatOption, PrankRepeatOptions::TwoTime);
  EXPECT_TRUE((*customCopy.when)[PrankWhen::Movement]);
  EXPECT_EQ(customCopy.index, 1);
  EXPECT_FALSE(customCopy.active);
}

TEST_F(PrankManagerTest, ActivatingAPremadePrankSendsItsTrafficInOrder) {
  Manager().LoadPrankData();
  PrankData& fridge = Premade(2);
  fridge.repeatOption = PrankRepeatOptions::FiveTime;
  const double start = engine::Time::time();
  std::vector<double> times;
  auto traffic = Activate(fridge, times);

  // Seven lines are five packets, the event and the closing log, which is why five write times are
  // expected below.
  ASSERT_EQ(traffic.size(), 7u) << ::testing::PrintToString(traffic);
  ExpectAcknowledgement(traffic[0]);
  EXPECT_EQ(traffic[1], AlarmClear);
  EXPECT_EQ(traffic[2], "RecentPranksUpdated");
  EXPECT_EQ(traffic[3], AlarmClear);
  EXPECT_EQ(traffic[4], "Tx: 50 8C ");
  // START_PRANK: Fridge, 5 times, 10800 seconds, 0, 180 minutes.
  EXPECT_EQ(traffic[5], "Tx: 81 02 05 30 2A 00 00 00 B4 ");
  EXPECT_EQ(traffic[6], "StartPrank:Fridge");

  ASSERT_EQ(times.size(), 5u);
  // The clip and both alarm clears leave in the same instant as the arming. Only the leave packet
  // (50 8C) and the start wait.
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(times[i], start);
  EXPECT_NEAR(times[3] - start, 5.0, Frame);
  // The lower bound shows that the wait is not cut short; the tiny allowance is for floating-point
  // rounding.
  EXPECT_GE(times[3] - start, 5.0 - 1e-9);
  EXPECT_NEAR(times[4] - times[3], 0.06, Frame);
  EXPECT_GE(times[4] - times[3], 0.06 - 1e-9);

  EXPECT_TRUE(fridge.active);
  EXPECT_EQ(Manager().activeMode(), BLEConstants::Modes::Fridge);
  // False while a prank runs; DisableAllPranks(false) leaves the same flag true.
  EXPECT_FALSE(manager->disableBabbleBack);
}

// The first five lines match a premade activation. After that the start is split into two packets,
// one for times and one for triggers, with three log lines around them.
TEST_F(PrankManagerTest, ActivatingACustomPrankEndsWithTheTwoCustomPackets) {
  Manager().LoadPrankData();
  PrankData& custom = Custom(2);
  (*custom.when)[PrankWhen::LightChange] = false;
  (*custom.when)[PrankWhen::Noise] = true;
  custom.repeatOption = PrankRepeatOptions::OneTime;
  const double start = engine::Time::time();
  std::vector<double> times;
  auto traffic = Activate(custom, times);

  // Ten lines are six packets, the event and three logs.
  ASSERT_EQ(traffic.size(), 10u) << ::testing::PrintToString(traffic);
  ExpectAcknowledgement(traffic[0]);
  EXPECT_EQ(traffic[1], AlarmClear);
  EXPECT_EQ(traffic[2], "RecentPranksUpdated");
  EXPECT_EQ(traffic[3], AlarmClear);
  EXPECT_EQ(traffic[4], "Tx: 50 8C ");
  EXPECT_EQ(traffic[5], "StartCustomPrank: 1");
  // Times packet: once, 10800 seconds, the firmware's fixed timing bytes.
  EXPECT_EQ(traffic[6], "Tx: 87 01 30 2A 00 00 1E 0A B4 00 ");
  EXPECT_EQ(traffic[7], "StartCustomPrank 86:");
  // Trigger slots: only the noise slots (7 and 8) carry the Outbursts bucket.
  EXPECT_EQ(traffic[8], "Tx: 86 FF FF FF FF FF FF 29 29 FF FF FF FF FF FF FF FF ");
  EXPECT_EQ(traffic[9], "StartCustomPrank Done:");

  ASSERT_EQ(times.size(), 6u);
  EXPECT_NEAR(times[3] - start, 5.0, Frame);
  EXPECT_NEAR(times[4] - times[3], 0.06, Frame);
  // The 0.06 s gap lies only before the times packet; the trigger packet follows it in the same
  // instant.
  EXPECT_DOUBLE_EQ(times[5], times[4]);
  EXPECT_EQ(Manager().activeMode(), BLEConstants::Modes::Custom);
  // Custom record 2 runs, yet the mode lookup gives custom record 0.
  EXPECT_EQ(Manager().GetPrank(BLEConstants::Modes::Custom), &Custom(0));
}

TEST_F(PrankManagerTest, ActivationDisarmsEveryOtherRecordAndCopiesToTheHeadOfTheRecentList) {
  Manager().LoadPrankData();
  // Setting the field directly marks the records as armed without sending packets or adding recent
  // copies, which keeps the count of copies below at two.
  Premade(0).active = true;
  Custom(1).active = true;
  Premade(3).ToggleActive(true);
  // Arming a record that is already armed counts as a new activation: it adds a second copy
  // instead of being ignored or merged with the first.
  Premade(3).ToggleActive(true);

  EXPECT_FALSE(Premade(0).active);
  EXPECT_FALSE(Custom(1).active);
  EXPECT_TRUE(Premade(3).active);
  ASSERT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), 2);
  for (int i = 0; i < 2; ++i) {
    const PrankData& copy = *Recent()[i];
    EXPECT_EQ(copy.index, i);
    EXPECT_EQ(copy.prankType, PrankType::Past);
    // The copy is taken as a record of what was armed and is not itself armed, while its source
    // stays active.
    EXPECT_FALSE(copy.active);
    EXPECT_EQ(copy.prankName, Premade(3).prankName);
    EXPECT_EQ(copy.blePrankMode, Premade(3).blePrankMode) << "kept, so that a replay starts the same mode";
    // The type says where the record is listed (Past); StartsAs keeps what the source was and so
    // which start sequence a replay sends.
    EXPECT_EQ(copy.StartsAs(), PrankType::Premade);
    EXPECT_EQ(copy.sayKey, Premade(3).sayKey);
    EXPECT_EQ(copy.prankCopy, Premade(3).prankCopy);
    EXPECT_EQ(copy.when, Premade(3).when);
  }
  // Each activation makes its own object; sharing one would leave both slots with the same index.
  EXPECT_NE(Recent()[0], Recent()[1]);
}

TEST_F(PrankManagerTest, RecentListShiftsDownAndKeepsTen) {
  Manager().LoadPrankData();
  struct Step {
    int activations;  // in all, so far
    int count;
  };
  // The counter carries over between steps, so the steps are totals: 3, then 7 more, then 2 more,
  // and the last two push the two oldest copies out.
  int done = 0;
  for (Step step : {Step{3, 3}, Step{10, 10}, Step{12, 10}}) {
    for (; done < step.activations; ++done) Custom(done % 3).ToggleActive(true);
    EXPECT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), step.count) << step.activations;
  }
  ASSERT_EQ(Recent().size(), 10u);
  // Newest first: activation 12 was custom 2, 11 custom 1, 10 custom 0 ...
  for (int i = 0; i < 10; ++i) {
    // Shifting also renumbers, so a copy's index is its present slot. With zero-based activations,
    // slot i holds number 11 - i: slot 9 holds number 2, which was custom 2.
    EXPECT_EQ(Recent()[i]->index, i);
    EXPECT_EQ(Recent()[i]->prankName, Custom((11 - i) % 3).prankName) << i;
  }
}

// The record in slot 9 drops out of the list by its own activation; it still starts.
TEST_F(PrankManagerTest, ActivatingTheOldestRecentCopyStartsIt) {
  Manager().LoadPrankData();
  // The tenth activation leaves the first one, Premade(0), in slot 9.
  for (int i = 0; i < 10; ++i) Premade(i % 4).ToggleActive(true);
  // Lets the start still pending from these activations go out, so that it is not counted as
  // traffic of the replay.
  RunFor(6.0);
  // A weak pointer watches the record without keeping it alive. Its activation puts a new copy at
  // the head and pushes it off the end, so the delayed start has to work without the list holding
  // the record.
  std::weak_ptr<PrankData> oldest = Recent()[9];
  std::vector<double> times;
  auto traffic = Activate(*Recent()[9], times);
  EXPECT_TRUE(oldest.expired());
  // Guards the index size() - 2 below, which would wrap around for a list of fewer than two lines.
  ASSERT_GE(traffic.size(), 2u);
  // A copy of the bathroom prank: its own start, three times.
  EXPECT_EQ(traffic[traffic.size() - 2], "Tx: 81 01 03 30 2A 00 00 00 B4 ") << ::testing::PrintToString(traffic);
  EXPECT_EQ(traffic.back(), "StartPrank:Bathroom");
}

// A recent copy replayed starts on the toy exactly as its source did when it was armed: a
// premade prank with its own start, a custom prank with its trigger, say category and repeat,
// and a copy of a copy as the first. The in-progress mode is the source's.
TEST_F(PrankManagerTest, ReplayingARecentCopyStartsItAsItWasArmed) {
  Manager().LoadPrankData();
  struct Case {
    const char* name;
    bool custom;
    int replays;  // 2: the second replay starts the copy of the first copy
  };
  for (Case c : {Case{"premade", false, 1}, Case{"custom", true, 1}, Case{"copy of a copy", false, 2}}) {
    SCOPED_TRACE(c.name);
    PrankData& source = c.custom ? Custom(1) : Premade(2);
    // Trigger, say category and repeat are set before arming, because the recent copy takes its
    // values at that moment.
    if (c.custom) {
      (*source.when)[PrankWhen::LightChange] = false;
      (*source.when)[PrankWhen::Noise] = true;
      source.prankCustomSequence = PrankCustomSequenceTypes::Jokes;
      source.repeatOption = PrankRepeatOptions::OneTime;
    } else {
      source.repeatOption = PrankRepeatOptions::FiveTime;
    }
    // Only the lines after the leave packet are compared, since the acknowledgement clip before it
    // may differ between runs. Without a leave packet the result is empty, which the assertion on
    // `armed` turns into a failure instead of a match of two empty lists.
    auto startOf = [](const std::vector<std::string>& traffic) {
      auto leave = std::find(traffic.begin(), traffic.end(), "Tx: 50 8C ");
      return std::vector<std::string>(leave == traffic.end() ? traffic.end() : leave + 1, traffic.end());
    };
    std::vector<double> times;
    const auto armed = startOf(Activate(source, times));
    ASSERT_FALSE(armed.empty());
    EXPECT_EQ(armed.front().starts_with(c.custom ? "StartCustomPrank" : "Tx: 81 "), true) << armed.front();
    for (int replay = 0; replay < c.replays; ++replay) {
      // The head is read anew in each pass. The first replay puts a copy of the copy there, and
      // that is what the second replay starts. The reference stays valid because the replayed
      // record only moves down to slot 1.
      PrankData& copy = *Recent()[0];
      EXPECT_EQ(copy.prankType, PrankType::Past);
      EXPECT_EQ(startOf(Activate(copy, times)), armed) << "replay " << replay + 1;
      EXPECT_EQ(Manager().activeMode(), source.blePrankMode);
    }
  }
}

TEST_F(PrankManagerTest, StoppingTheScreenManagersTasksCancelsTheStart) {
  Manager().LoadPrankData();
  std::size_t from = console.size();
  Premade(1).ToggleActive(true);
  // One second is well inside the 5 s wait, so the start is still pending when the tasks are
  // stopped.
  RunFor(1.0);
  host->StopAllTasks();
  RunFor(6.0);
  auto traffic = Traffic(from);
  // What was sent on arming stays: clip, alarm clear, event, alarm clear. The leave packet and the
  // start never follow, and the recent copy is not taken back.
  ASSERT_EQ(traffic.size(), 4u) << ::testing::PrintToString(traffic);
  EXPECT_EQ(traffic[3], AlarmClear);
  EXPECT_EQ(Manager().recentPranks()->GetNumberOfNonNullPranks(), 1);
}

TEST_F(PrankManagerTest, DisarmingAndDisableAll) {
  Manager().LoadPrankData();
  std::size_t from = console.size();
  Premade(0).active = true;
  Premade(0).ToggleActive(false);
  EXPECT_FALSE(Premade(0).active);
  Custom(0).active = true;
  Premade(1).active = true;
  Manager().DisableAllPranks(false);
  EXPECT_FALSE(Custom(0).active);
  EXPECT_FALSE(Premade(1).active);
  EXPECT_TRUE(manager->disableBabbleBack);
  EXPECT_TRUE(Traffic(from).empty());

  Manager().DisableAllPranks(true);
  // START_PRANK with Default, repeat 100, 255 minutes, then the question whether it stopped.
  EXPECT_EQ(Traffic(from), (std::vector<std::string>{"Tx: 81 00 64 C4 3B 00 00 00 FF ", "Tx: 1A "}));
}

TEST_F(PrankManagerTest, ToyModeReportsSetTheActiveMode) {
  Manager().LoadPrankData();
  // The second load is deliberate: if it subscribed to the toy's reports again, the single Party
  // report would be logged twice.
  Manager().LoadPrankData();
  struct Case {
    uint8_t mode;
    int premade;  // -1: no prank
  };
  // The active mode follows every report, but GetActivePrank finds a record only for modes that
  // have a premade prank. Modes 4, 0 and 7 are stored and still give null.
  for (Case c : {Case{4, -1}, Case{1, 0}, Case{3, 1}, Case{6, 3}, Case{0, -1}, Case{7, -1}}) {
    Report(c.mode);
    EXPECT_EQ(static_cast<int>(Manager().activeMode()), c.mode);
    EXPECT_EQ(Manager().GetActivePrank(), c.premade < 0 ? nullptr : &Premade(c.premade)) << int(c.mode);
  }
  EXPECT_EQ(std::count(console.begin(), console.end(), "PM  OnUpdateToyMode: Party"), 1);

  // A manager that is gone no longer hears the reports.
  PrankManager::ResetInstanceForTests();
  // A subscription that outlived the manager would raise the Party count to 2.
  Report(4);
  EXPECT_EQ(std::count(console.begin(), console.end(), "PM  OnUpdateToyMode: Party"), 1);
}

}  // namespace
