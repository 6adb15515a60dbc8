#pragma once
#include <cstdint>

#include "game/utils/GameEventArgs.h"

class PrankData;

// Argument of SelectPrank: the prank record to show (owned by PrankManager; the pointer is valid
// for the send) and its index in the list it was chosen from.
class SelectPrankArgs : public GameEventArgs {
 public:
  SelectPrankArgs(PrankData* prank, int32_t prankIndex) : prank(prank), prankIndex(prankIndex) {}

  PrankData* prank;
  int32_t prankIndex;
};
