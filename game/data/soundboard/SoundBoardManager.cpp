/*
 * Fills the sound board with generated categories, then announces them, so listeners already find
 * the data.
 */
#include "game/data/soundboard/SoundBoardManager.h"

#include <string>

#include "engine/core/Random.h"
#include "game/utils/EventManager.h"

void SoundBoardManager::Load() {
  _loaded = true;
  CreateFakeData();
  EventManager::instance().SendEvent(GameEventIDs::SoundBoardLoaded);
}

void SoundBoardManager::CreateFakeData() {
  for (int i = 0; i < 50; ++i) {
    SoundBoardData data;
    data.nameKey = "Test Data " + std::to_string(i);
    int marks = 0;
    // Each pass draws afresh against a growing count, so every further '#' is less likely.
    while (engine::Random::RangeInt(0, 10) > marks) {
      data.nameKey += '#';
      ++marks;
    }
    data.soundsIDs.push_back(0);
    _sounds.push_back(std::move(data));
  }
}
