#include "game/data/prank/PrankManager.h"

#include <string>

#include <fmt/format.h>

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

  // Recent pranks are not stored, so a "Past<i>" key (left by another version) holds nothing
  // to load: its slot stays empty rather than showing a nameless recent prank, and the keys
  // are reported once.
  _recentPrankList = std::make_shared<PranksList>();
  const std::string past = ToString(PrankType::Past);
  std::string skipped;
  for (int i = 0; i < RECENT_PRANK_COUNT; ++i) {
    const std::string key = past + std::to_string(i);
    if (engine::PlayerPrefs::HasKey(key)) skipped += (skipped.empty() ? "" : ", ") + key;
    _recentPrankList->pranks.push_back(nullptr);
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
  if (setToDefault) link->StartMode(BLEConstants::Modes::Default, 255);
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
