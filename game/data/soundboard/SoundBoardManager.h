#pragma once
#include <vector>

#include "game/data/soundboard/SoundBoardData.h"
#include "korvane/utils/Singleton.h"

// The data side of a sound board of categorised sounds. It fills itself with placeholder
// categories at load; no screen reads them (the Make Me Say screen has data of its own).
class SoundBoardManager : public Korvane::Utils::Singleton<SoundBoardManager> {
 public:
  SoundBoardManager() = default;

  // The categories loaded so far (each Load adds another set).
  const std::vector<SoundBoardData>& sounds() const { return _sounds; }
  // True once Load has run.
  bool HasLoaded() const { return _loaded; }
  // Adds the 50 placeholder categories and sends SoundBoardLoaded; called once by the home
  // screen's loading stage.
  void Load();

 private:
  // Categories "Test Data 0" .. "Test Data 49", some with random trailing "#", each with sound 0.
  void CreateFakeData();

  bool _loaded = false;
  std::vector<SoundBoardData> _sounds;
};
