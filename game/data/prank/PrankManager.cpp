#include "game/data/prank/PrankManager.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankData.h"
#include "game/localization/LocalizationKeys.h"
#include "game/localization/LocalizationManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

namespace {

const std::string kCustomKey = "Custom";

// The stored form of a record's editable settings.
nlohmann::json StoredSettings(const PrankData& prank) {
  nlohmann::json when = nlohmann::json::array();
  for (bool flag : *prank.when) when.push_back(flag);
  return {{"name", prank.prankName},
          {"say", static_cast<int>(prank.prankCustomSequence)},
          {"repeat", static_cast<int>(prank.repeatOption)},
          {"when", when}};
}

// Reads the settings back into a record; false (the record untouched) when the text is no such form.
bool ApplyStoredSettings(const nlohmann::json& stored, PrankData& prank) {
  if (!stored.is_object()) return false;
  auto say = stored.find("say");
  auto repeat = stored.find("repeat");
  auto when = stored.find("when");
  auto name = stored.find("name");
  if (say == stored.end() || !say->is_number_integer() || *say < 0 || *say > 4) return false;
  if (repeat == stored.end() || !repeat->is_number_integer() || *repeat < 0 || *repeat > 4) return false;
  if (name == stored.end() || !name->is_string()) return false;
  if (when == stored.end() || !when->is_array() || static_cast<int>(when->size()) != prank.when->Length()) return false;
  for (const auto& flag : *when) {
    if (!flag.is_boolean()) return false;
  }
  prank.prankName = name->get<std::string>();
  prank.prankCustomSequence = static_cast<PrankCustomSequenceTypes>(say->get<int>());
  prank.repeatOption = static_cast<PrankRepeatOptions>(repeat->get<int>());
  auto flags = std::make_shared<EnumeratedArrayBool>(Korvane::Utils::EnumType<PrankWhen>{});
  for (int i = 0; i < flags->Length(); ++i) (*flags)[i] = (*when)[static_cast<std::size_t>(i)].get<bool>();
  prank.when = std::move(flags);
  return true;
}

nlohmann::json ParseStored(const std::string& text) {
  return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

PrankManager::~PrankManager() {
  if (_loaded && EventManager::HasInstance()) {
    EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode,
                                            GameEventCallback(this, &PrankManager::OnUpdateToyMode));
  }
}

void PrankManager::LoadPrankData() {
  _customPrankList = std::make_shared<PranksList>();
  for (int i = 0; i < CUSTOM_PRANK_COUNT; ++i) {
    auto prank = std::make_shared<PrankData>();
    prank->CreateCustom(i);
    _customPrankList->pranks.push_back(std::move(prank));
  }
  // The user's edits of the custom pranks, as stored; a text that is no stored record is reported.
  for (int i = 0; i < CUSTOM_PRANK_COUNT; ++i) {
    const std::string key = kCustomKey + std::to_string(i);
    if (!engine::PlayerPrefs::HasKey(key)) continue;
    PrankData& custom = *_customPrankList->pranks[static_cast<std::size_t>(i)];
    if (!ApplyStoredSettings(ParseStored(engine::PlayerPrefs::GetString(key)), custom)) {
      engine::Debug::LogWarning(fmt::format("Custom pranks: stored key {} holds no prank record; skipped", key));
    }
  }
  engine::Debug::Log(fmt::format("Loaded Custom {} pranks", _customPrankList->pranks.size()));

  // The list shares its records with the loaded asset; the records themselves are edited.
  auto premade = engine::Resources::Load<PranksList>("PremadePrankList");
  _premadePrankList = premade ? std::make_shared<PranksList>(*premade.value()) : std::make_shared<PranksList>();
  engine::Debug::Log(fmt::format("Loaded Premade {} pranks", _premadePrankList->pranks.size()));
  // The list names each prank's name and description by text key, so they show in the
  // chosen language; a text that is not a key name stays as it is.
  _premadeTextKeys.clear();
  for (auto& prank : _premadePrankList->pranks) {
    _premadeTextKeys.emplace_back(prank ? prank->prankName : std::string(), prank ? prank->prankCopy : std::string());
  }
  LocalizePremadeTexts();
  // A language the user chooses later renames them too.
  const int id = LocalizationManager::onLocalize.AddListener([this] { LocalizePremadeTexts(); });
  _localize = engine::Subscription([id] { LocalizationManager::onLocalize.RemoveListener(id); });
  if (_premadePrankList->GetNumberOfNonNullPranks() < PREMADE_PRANK_COUNT) {
    engine::Debug::LogWarning(fmt::format("PremadePrankList holds {} pranks; the toy's prank modes need {}",
                                          _premadePrankList->GetNumberOfNonNullPranks(), PREMADE_PRANK_COUNT));
  }

  // The recent list as stored under "Past<i>"; a key that holds no stored record (left by
  // another version) leaves its slot empty rather than showing a nameless recent prank, and the
  // keys are reported once. The list is kept without gaps.
  _recentPrankList = std::make_shared<PranksList>();
  const std::string past = ToString(PrankType::Past);
  std::string skipped;
  std::vector<std::shared_ptr<PrankData>> restored;
  for (int i = 0; i < RECENT_PRANK_COUNT; ++i) {
    const std::string key = past + std::to_string(i);
    if (!engine::PlayerPrefs::HasKey(key)) continue;
    auto record = RestoreRecent(engine::PlayerPrefs::GetString(key), static_cast<int>(restored.size()));
    if (record) {
      restored.push_back(std::move(record));
    } else {
      skipped += (skipped.empty() ? "" : ", ") + key;
    }
  }
  for (int i = 0; i < RECENT_PRANK_COUNT; ++i) {
    _recentPrankList->pranks.push_back(i < static_cast<int>(restored.size()) ? restored[static_cast<std::size_t>(i)]
                                                                              : nullptr);
  }
  if (!skipped.empty()) {
    engine::Debug::LogWarning(fmt::format("Recent pranks: stored keys {} hold no prank record; skipped", skipped));
  }

  _loaded = true;
  // Loading again must not make the listener hear each report twice.
  const GameEventCallback listener(this, &PrankManager::OnUpdateToyMode);
  EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode, listener);
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode, listener);
}

std::shared_ptr<PrankData> PrankManager::RestoreRecent(const std::string& text, int index) const {
  const nlohmann::json stored = ParseStored(text);
  if (!stored.is_object()) return nullptr;
  auto from = stored.find("from");
  auto mode = stored.find("mode");
  if (from == stored.end() || !from->is_string() || mode == stored.end() || !mode->is_number_integer()) return nullptr;
  auto record = std::make_shared<PrankData>();
  if (*from == ToString(PrankType::Premade)) {
    // The premade prank it copies gives the pictures and texts; the stored settings the rest.
    PrankData* source = GetPrank(static_cast<BLEConstants::Modes>(mode->get<int>()));
    if (!source || source->prankType != PrankType::Premade) return nullptr;
    record->Copy(*source);
    record->KeepArmedSettings(*source);
  } else if (*from == ToString(PrankType::Custom)) {
    record->blePrankMode = BLEConstants::Modes::Custom;
    record->copiedFrom = PrankType::Custom;
  } else {
    return nullptr;
  }
  if (!ApplyStoredSettings(stored, *record)) return nullptr;
  record->prankType = PrankType::Past;
  record->active = false;
  record->index = index;
  return record;
}

void PrankManager::SavePranks() const {
  if (_customPrankList) {
    for (int i = 0; i < static_cast<int>(_customPrankList->pranks.size()); ++i) {
      if (const auto& custom = _customPrankList->pranks[static_cast<std::size_t>(i)]) {
        engine::PlayerPrefs::SetString(kCustomKey + std::to_string(i), StoredSettings(*custom).dump());
      }
    }
  }
  if (!_recentPrankList) return;
  const std::string past = ToString(PrankType::Past);
  for (int i = 0; i < RECENT_PRANK_COUNT; ++i) {
    const std::string key = past + std::to_string(i);
    const PrankData* recent = At(_recentPrankList.get(), i);
    if (!recent) {
      if (engine::PlayerPrefs::HasKey(key)) engine::PlayerPrefs::DeleteKey(key);
      continue;
    }
    nlohmann::json stored = StoredSettings(*recent);
    stored["from"] = ToString(recent->StartsAs() == PrankType::Custom ? PrankType::Custom : PrankType::Premade);
    stored["mode"] = static_cast<int>(recent->blePrankMode);
    engine::PlayerPrefs::SetString(key, stored.dump());
  }
  engine::PlayerPrefs::Save();
}

void PrankManager::OnUpdateToyMode(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  if (!report) return;
  engine::Debug::Log("PM  OnUpdateToyMode: " + ToString(report->mode));
  _activeMode = report->mode;
}

void PrankManager::UnactivatePranks(const PrankData* activePrankData, PranksList* pranksList) {
  if (!pranksList) return;
  for (auto& prank : pranksList->pranks) {
    if (prank && prank.get() != activePrankData && prank->active) prank->active = false;
  }
}

std::shared_ptr<PrankData> PrankManager::Share(PrankData& prank) const {
  for (auto* list : {_premadePrankList.get(), _customPrankList.get(), _recentPrankList.get()}) {
    if (!list) continue;
    for (auto& entry : list->pranks) {
      if (entry.get() == &prank) return entry;
    }
  }
  // A record outside the lists: its owner keeps it alive.
  return std::shared_ptr<PrankData>(std::shared_ptr<PrankData>(), &prank);
}

void PrankManager::ActivatePrank(PrankData& prankData) {
  // Held for the whole activation: the shift below may drop the record from the recent list.
  std::shared_ptr<PrankData> prank = Share(prankData);
  BLEManager* link = BLEManager::instance();
  if (link) {
    link->PlayRandomSequence(0, static_cast<int16_t>(HLSequences::e_HLS_PrankMode_03),
                             static_cast<int16_t>(HLSequences::e_HLS_PrankMode_07));
  }

  UnactivatePranks(prank.get(), _premadePrankList.get());
  UnactivatePranks(prank.get(), _customPrankList.get());
  UnactivatePranks(prank.get(), _recentPrankList.get());

  AlarmManager::instance().ToggleAlarm(false, 0);

  if (_recentPrankList) {
    auto& recent = _recentPrankList->pranks;
    recent.resize(RECENT_PRANK_COUNT);
    for (int i = RECENT_PRANK_COUNT - 1; i >= 1; --i) {
      recent[i] = recent[i - 1];
      if (recent[i]) recent[i]->index = i;
    }
    auto copy = std::make_shared<PrankData>();
    copy->Copy(*prank);
    // Copy leaves out what a replay needs to start the prank as it was armed (a premade one
    // with its own start, not as a custom prank) and what the detail screen shows of it.
    copy->KeepArmedSettings(*prank);
    copy->prankType = PrankType::Past;
    copy->active = false;
    copy->index = 0;
    recent[0] = std::move(copy);
  }

  SavePranks();
  EventManager::instance().SendEvent(GameEventIDs::RecentPranksUpdated);

  if (UIManager* host = UIManager::instance()) host->StartToyStart(StartPrankIn(PRANK_START_DELAY, prank));

  _activeMode = prank->blePrankMode;
  AlarmManager::instance().ToggleAlarm(false, 0);
  AnalyticsManager::SendMakeMeDo(prank->blePrankMode);
}

engine::Task PrankManager::StartPrankIn(double time, std::shared_ptr<PrankData> prank) {
  co_await engine::Seconds(time);
  BLEManager* link = BLEManager::instance();
  if (!link) co_return;
  // A start the toy cannot receive (the link lost while the timer ran) is not a prank running:
  // the app would wait for its end with the keep-alive stopped for good.
  auto unreachable = [](const BLEManager& toy) {
    if (toy.IsConnectedToToy()) return false;
    engine::Debug::Log("PrankManager: the toy is not connected, the prank does not start");
    instance().DisableAllPranks(false);
    return true;
  };
  if (unreachable(*link)) co_return;
  link->disableBabbleBack = false;
  link->LeaveAppMode();
  co_await engine::Seconds(LEAVE_APP_MODE_DELAY);
  link = BLEManager::instance();
  if (!link || unreachable(*link)) co_return;
  if (prank->StartsAs() == PrankType::Premade) {
    link->StartPrank(*prank);
  } else {
    link->StartCustomPrank(*prank);
  }
}

void PrankManager::DisableAllPranks(bool setToDefault) {
  UnactivatePranks(nullptr, _premadePrankList.get());
  UnactivatePranks(nullptr, _customPrankList.get());
  UnactivatePranks(nullptr, _recentPrankList.get());
  BLEManager* link = BLEManager::instance();
  if (!link) return;
  link->disableBabbleBack = true;
  if (!setToDefault) return;
  link->StartMode(BLEConstants::Modes::Default, 255);
  // The stop is not taken as done: the toy's answer says what it runs now (the status bar and
  // the screens follow it), and a toy that does not answer is noticed by the link.
  link->RequestCurrentMode();
}

PrankData* PrankManager::At(const PranksList* list, int position) {
  if (!list || position < 0 || position >= static_cast<int>(list->pranks.size())) return nullptr;
  return list->pranks[static_cast<std::size_t>(position)].get();
}

PrankData* PrankManager::GetPrank(BLEConstants::Modes mode) const {
  switch (mode) {
    case BLEConstants::Modes::Bathroom: return At(_premadePrankList.get(), 0);
    case BLEConstants::Modes::Bed: return At(_premadePrankList.get(), 1);
    case BLEConstants::Modes::Fridge: return At(_premadePrankList.get(), 2);
    case BLEConstants::Modes::Captive: return At(_premadePrankList.get(), 3);
    case BLEConstants::Modes::Custom: return At(_customPrankList.get(), 0);
    default: return nullptr;
  }
}

PrankData* PrankManager::GetCustomPrank() const { return At(_customPrankList.get(), 0); }

void PrankManager::LocalizePremadeTexts() {
  LocalizationManager* localization = LocalizationManager::instance();
  if (!localization || !_premadePrankList) return;
  auto localize = [localization](const std::string& text, std::string& out) {
    if (auto key = LocalizationKeyFromName(text)) out = localization->GetLocalized(*key);
  };
  auto& pranks = _premadePrankList->pranks;
  for (std::size_t i = 0; i < pranks.size() && i < _premadeTextKeys.size(); ++i) {
    if (!pranks[i]) continue;
    localize(_premadeTextKeys[i].first, pranks[i]->prankName);
    localize(_premadeTextKeys[i].second, pranks[i]->prankCopy);
  }
}
