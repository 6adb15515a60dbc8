#pragma once
#include <vector>

#include "engine/serialization/Record.h"
#include "game/data/soundboard/SoundBoardData.h"

// A sound board: its categories in order. The record file gives each category as an object.
class SoundBoardList : public engine::Record {
  DODA_RECORD(SoundBoardList)
 public:
  std::vector<SoundBoardData> soundBoards;

  // Declares soundBoards.
  void Describe(engine::Fields& f) override;
};
