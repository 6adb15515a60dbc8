#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serialization/Record.h"

// One category of the sound board: its name key and the ids of its sounds.
class SoundBoardData : public engine::Record {
  DODA_RECORD(SoundBoardData)
 public:
  // The category's name key ("ID_Jokes").
  std::string nameKey;
  // The sounds of the category (toy clip numbers, HLSequences values).
  std::vector<int32_t> soundsIDs;

  // Declares nameKey and soundsIDs.
  void Describe(engine::Fields& f) override;
};
