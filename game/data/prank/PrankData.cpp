/*
 * Fills, copies and resets a prank's settings and describes them for serialization. Copy and
 * KeepArmedSettings carry over different fields, and neither touches index or active, so the
 * target keeps its own place and state. Switching a prank on goes through PrankManager.
 */
#include "game/data/prank/PrankData.h"

#include <string>

#include "engine/serialization/Fields.h"
#include "game/data/prank/PrankManager.h"
#include "game/localization/LocalizationManager.h"
#include "korvane/utils/EnumArrayFields.h"

int PrankData::RepeatCount() const {
  switch (repeatOption) {
    case PrankRepeatOptions::OneTime: return 1;
    case PrankRepeatOptions::TwoTime: return 2;
    case PrankRepeatOptions::ThreeTime: return 3;
    case PrankRepeatOptions::FiveTime: return 5;
    case PrankRepeatOptions::TenTime: return 10;
  }
  // A value outside the enumeration counts as a single run.
  return 1;
}

void PrankData::Copy(const PrankData& sourcePrank) {
  prankName = sourcePrank.prankName;
  repeatOption = sourcePrank.repeatOption;
  when = sourcePrank.when;
  bannerImage = sourcePrank.bannerImage;
  previewImages = sourcePrank.previewImages;
  prankType = sourcePrank.prankType;
}

// Takes the settings that Copy leaves out, such as the sequence and the toy mode.
void PrankData::KeepArmedSettings(const PrankData& armed) {
  prankCopy = armed.prankCopy;
  sequence = armed.sequence;
  prankCustomSequence = armed.prankCustomSequence;
  sayKey = armed.sayKey;
  blePrankMode = armed.blePrankMode;
  copiedFrom = armed.StartsAs();
}

PrankData& PrankData::CreateCustom(int newIndex) {
  prankType = PrankType::Custom;
  index = newIndex;
  blePrankMode = BLEConstants::Modes::Custom;
  // Reset reads prankType and index, so both must be set before this call.
  Reset();
  return *this;
}

void PrankData::Reset() {
  if (prankType == PrankType::Custom) {
    LocalizationManager* localization = LocalizationManager::instance();
    std::string name =
        localization ? localization->GetLocalized(LocalizationKeys::ID_Custom_Prank_Default_Name) : "MISSING";
    const std::string number = std::to_string(index + 1);
    // The search resumes behind the inserted number, so replaced text is not scanned again. Index
    // 0 turns "Prank $VALUE" into "Prank 1".
    for (auto at = name.find("$VALUE"); at != std::string::npos; at = name.find("$VALUE", at + number.size())) {
      name.replace(at, 6, number);
    }
    prankName = std::move(name);
    prankCustomSequence = PrankCustomSequenceTypes::Outbursts;
    // Clearing every flag first leaves LightChange as the only trigger.
    for (bool& flag : *when) flag = false;
    (*when)[PrankWhen::LightChange] = true;
  }
  // Applies to every prank type; for one that is not custom, this is all that Reset changes.
  repeatOption = PrankRepeatOptions::ThreeTime;
}

void PrankData::ToggleActive(bool isActive) {
  active = isActive;
  // The flag is already set when the manager receives this prank. Switching off changes only the
  // flag and does not call the manager.
  if (isActive) PrankManager::instance().ActivatePrank(*this);
}

void PrankData::Describe(engine::Fields& f) {
  f("prankName", prankName)("prankCopy", prankCopy)("sequence", sequence)("prankCustomSequence", prankCustomSequence);
  f("sayKey", sayKey)("repeatOption", repeatOption);
  f("when", static_cast<Korvane::Utils::EnumArray<bool>&>(*when), engine::IndexedBy<PrankWhen>{});
  f("bannerImage", bannerImage)("previewImages", *previewImages)("prankType", prankType)("index", index);
  f("blePrankMode", blePrankMode)("active", active);
}
