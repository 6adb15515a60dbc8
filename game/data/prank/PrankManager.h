#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/core/Task.h"
#include "game/comms/BLEConstants.h"
#include "game/data/prank/PranksList.h"
#include "korvane/utils/Singleton.h"

class GameEventArgs;
class PrankData;

// Owns the three prank lists (premade from the "PremadePrankList" asset, three custom records,
// ten recent slots newest first), remembers the toy's mode and carries out an activation: what
// goes to the toy, in which order and after which delays. Built once by the home screen's
// loading stage, then used by every prank screen. Reached through instance().
class PrankManager : public Korvane::Utils::Singleton<PrankManager> {
 public:
  static constexpr int CUSTOM_PRANK_COUNT = 3;
  static constexpr int RECENT_PRANK_COUNT = 10;
  // Premade records the mode lookups need: bathroom, bed, fridge and captive, in that order.
  static constexpr int PREMADE_PRANK_COUNT = 4;
  // Seconds between an activation and the prank start sent to the toy.
  static constexpr double PRANK_START_DELAY = 5.0;
  // Seconds between leaving app mode and the prank start packets.
  static constexpr double LEAVE_APP_MODE_DELAY = 0.06;

  PrankManager() = default;
  // Leaves the event bus, which would otherwise call a destroyed manager.
  ~PrankManager();

  // The lists; null before LoadPrankData.
  PranksList* premadePranks() const { return _premadePrankList.get(); }
  PranksList* customPranks() const { return _customPrankList.get(); }
  PranksList* recentPranks() const { return _recentPrankList.get(); }
  // The toy's mode as it last reported it or as the last activation set it.
  BLEConstants::Modes activeMode() const { return _activeMode; }
  // True once the lists are built.
  bool HasLoaded() const { return _loaded; }

  // Builds the three lists and starts following the toy's mode reports; called once, after the
  // language is chosen (custom names are localised).
  void LoadPrankData();
  // The record's armed flag.
  bool IsActivePrank(const PrankData& prankData) const { return prankData.active; }
  // The activation (from PrankData::ToggleActive(true)): acknowledgement clip, every other
  // record disarmed, the alarm cleared, a copy at the head of the recent list, and the prank
  // start on the toy 5 seconds later through a task hosted on the screen manager.
  void ActivatePrank(PrankData& prank);
  // Disarms every record; with setToDefault the toy also returns to its default mode.
  void DisableAllPranks(bool setToDefault);
  // Stores the custom pranks ("Custom0".."Custom2") and the recent list ("Past0".."Past9", an
  // empty slot's key removed), so that both are back after a restart.
  void SavePranks() const;
  // The prank that stands for the toy's current mode; null for modes without one.
  PrankData* GetActivePrank() const { return GetPrank(_activeMode); }
  // The prank that stands for a toy mode (Custom: custom record 0); null for other modes.
  PrankData* GetPrank(BLEConstants::Modes mode) const;
  // Custom record 0.
  PrankData* GetCustomPrank() const;

 private:
  // Listener of UpdateToyMode.
  void OnUpdateToyMode(const GameEventArgs* args);
  // The start task: waits, takes the toy out of app mode and starts the prank.
  static engine::Task StartPrankIn(double time, std::shared_ptr<PrankData> prank);
  // Disarms every record of the list other than activePrankData.
  static void UnactivatePranks(const PrankData* activePrankData, PranksList* pranksList);
  // The list entry holding the record, so that it stays alive while it is started.
  std::shared_ptr<PrankData> Share(PrankData& prank) const;
  static PrankData* At(const PranksList* list, int position);
  // A stored recent record rebuilt, or null when the text holds none.
  std::shared_ptr<PrankData> RestoreRecent(const std::string& text, int index) const;

  // Names and descriptions of the premade records in the current language, from the key names
  // the list gives (a text that is no key name stays as it is).
  void LocalizePremadeTexts();

  bool _loaded = false;
  std::shared_ptr<PranksList> _premadePrankList;
  // Each premade record's name and description as the list gives them (key names).
  std::vector<std::pair<std::string, std::string>> _premadeTextKeys;
  engine::Subscription _localize;
  std::shared_ptr<PranksList> _customPrankList;
  std::shared_ptr<PranksList> _recentPrankList;
  BLEConstants::Modes _activeMode = BLEConstants::Modes::Default;
};
