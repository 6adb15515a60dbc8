#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/serialization/Record.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/HLSequences.h"
#include "game/data/prank/PrankCustomSequenceTypes.h"
#include "game/data/prank/PrankRepeatOptions.h"
#include "game/data/prank/PrankType.h"
#include "game/data/prank/PrankWhen.h"
#include "game/localization/LocalizationKeys.h"
#include "game/utils/EnumeratedArrayBool.h"

// One prank: a premade record from the asset list, one of the three custom pranks, or a copy in
// the recent list. Records are shared by reference; screens edit the custom ones in place.
// The trigger flags and the preview list are held by shared pointer because copies made with
// Copy share them with their source. Pictures are the asset cache's sprites, which outlive the
// records. A premade record is bound from its entry in the asset list.
class PrankData : public engine::Record {
  DODA_RECORD(PrankData)
 public:
  using Sprites = std::vector<const engine::Sprite*>;

  // Minutes that a premade prank runs on the toy.
  static constexpr int PRANK_DURATION = 180;

  std::string prankName;
  std::string prankCopy;
  HLSequences sequence = static_cast<HLSequences>(0);
  PrankCustomSequenceTypes prankCustomSequence = PrankCustomSequenceTypes::Outbursts;
  LocalizationKeys sayKey = static_cast<LocalizationKeys>(0);
  PrankRepeatOptions repeatOption = PrankRepeatOptions::ThreeTime;
  std::shared_ptr<EnumeratedArrayBool> when =
      std::make_shared<EnumeratedArrayBool>(Korvane::Utils::EnumType<PrankWhen>{});
  const engine::Sprite* bannerImage = nullptr;
  std::shared_ptr<Sprites> previewImages = std::make_shared<Sprites>();
  PrankType prankType = PrankType::Premade;
  int32_t index = 0;
  BLEConstants::Modes blePrankMode = BLEConstants::Modes::Default;
  bool active = false;
  // A recent copy: the kind of record it was copied from (Premade or Custom).
  PrankType copiedFrom = PrankType::Premade;

  // The repeat option as a count (1 for a value without a count).
  int RepeatCount() const;
  // Takes over name, repeat option, triggers, pictures and kind from another record; the
  // triggers and the preview list become shared with it, every other field stays.
  void Copy(const PrankData& sourcePrank);
  // For a recent copy made with Copy: keeps what it needs to be shown and started again as
  // `armed` was armed (description, say settings, taste, toy mode and the kind it starts as).
  void KeepArmedSettings(const PrankData& armed);
  // The kind this record starts as on the toy: its own, or for a recent copy its source's.
  PrankType StartsAs() const { return prankType == PrankType::Past ? copiedFrom : prankType; }
  // Turns this new record into custom prank number `index` (0 to 2) with the custom defaults.
  PrankData& CreateCustom(int index);
  // Restores the editable defaults: a custom record gets its numbered default name, the
  // Outbursts sequence and only the LightChange trigger; every record repeats three times.
  void Reset();
  // Arms (which starts the prank manager's activation) or disarms; disarming sends nothing.
  void ToggleActive(bool isActive);
  // Part of the record's interface; the prank manager stores the custom and recent records
  // (PrankManager::SavePranks), so it does nothing.
  void Serialize() {}

  // Declares the fields in their order; `when` binds from an object keyed by PrankWhen names.
  void Describe(engine::Fields& f) override;
};
