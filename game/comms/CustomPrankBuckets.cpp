#include "game/comms/CustomPrankBuckets.h"

BucketData CustomPrankBuckets::BucketFor(PrankCustomSequenceTypes type) {
  switch (type) {
    case PrankCustomSequenceTypes::Outbursts: return BucketData::eSBK_SB_Outbursts;
    // Jokes map to the babble bucket, not eSBK_SB_Jokes, as the toy's own table has it.
    case PrankCustomSequenceTypes::Jokes: return BucketData::eSBK_Def_Babble;
    case PrankCustomSequenceTypes::Threats: return BucketData::eSBK_SB_Threats;
    case PrankCustomSequenceTypes::Insults: return BucketData::eSBK_SB_Insults;
    case PrankCustomSequenceTypes::Greetings: return BucketData::eSBK_SB_Greetings;
  }
  return BucketData::eSBK_FTUE;
}
