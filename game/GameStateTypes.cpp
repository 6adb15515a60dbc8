/*
 * Hands the game state's record and component types to the engine's two registries;
 * AppComposition::RegisterTypes calls it before the constructor loads the first scene.
 */
#include "game/GameStateTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/RecordRegistry.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PranksList.h"
#include "game/data/soundboard/SoundBoardData.h"
#include "game/data/soundboard/SoundBoardList.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/UITextLocalizer.h"
#include "game/sound/SoundManager.h"

void RegisterGameStateTypes() {
  // Only the type is passed, no name, so the registry has to get what it needs from the type
  // itself. A new type takes its header above and one line here, in the registry that fits its
  // kind.
  engine::RecordRegistry::Register<LocalizationLanguage>();
  engine::RecordRegistry::Register<PrankData>();
  engine::RecordRegistry::Register<PranksList>();
  engine::RecordRegistry::Register<SoundBoardData>();
  engine::RecordRegistry::Register<SoundBoardList>();
  engine::ComponentRegistry::Register<LocalizationManager>();
  engine::ComponentRegistry::Register<UITextLocalizer>();
  engine::ComponentRegistry::Register<SoundManager>();
  // An engine component; registered here until the engine's own list carries it.
  engine::ComponentRegistry::Register<engine::AudioSource>();
}
