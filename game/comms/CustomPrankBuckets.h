#pragma once
#include "game/comms/BucketData.h"
#include "game/data/prank/PrankCustomSequenceTypes.h"

// Which toy bucket a custom prank's trigger slots play for each thing it can say.
class CustomPrankBuckets {
 public:
  // The bucket of type; eSBK_FTUE (0) for a value outside the table.
  static BucketData BucketFor(PrankCustomSequenceTypes type);
};
