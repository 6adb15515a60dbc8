#pragma once
#include "game/comms/HLSequences.h"
#include "game/localization/LocalizationKeys.h"

namespace engine {
class Fields;
}

// One say category of the record panel: its label and its range of the toy's clips (both ends
// included).
struct MakeMeSayData {
  LocalizationKeys nameKey = LocalizationKeys::ID_Back;
  HLSequences sequenceStart = HLSequences::e_HLS_AlarmSet_01;
  HLSequences sequenceEnd = HLSequences::e_HLS_AlarmSet_01;

  // Declares nameKey, sequenceStart and sequenceEnd.
  void Describe(engine::Fields& f);
};
