#include "game/GameStateTypes.h"

#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/RecordRegistry.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PranksList.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/UITextLocalizer.h"

void RegisterGameStateTypes() {
  engine::RecordRegistry::Register<LocalizationLanguage>();
  engine::RecordRegistry::Register<PrankData>();
  engine::RecordRegistry::Register<PranksList>();
  engine::ComponentRegistry::Register<LocalizationManager>();
  engine::ComponentRegistry::Register<UITextLocalizer>();
}
