#include "game/data/prank/PrankData.h"

int PrankData::RepeatCount() const {
  switch (repeatOption) {
    case PrankRepeatOptions::OneTime: return 1;
    case PrankRepeatOptions::TwoTime: return 2;
    case PrankRepeatOptions::ThreeTime: return 3;
    case PrankRepeatOptions::FiveTime: return 5;
    case PrankRepeatOptions::TenTime: return 10;
  }
  return 1;
}

void PrankData::Copy(const PrankData& sourcePrank) {
  prankName = sourcePrank.prankName;
  repeatOption = sourcePrank.repeatOption;
  when = sourcePrank.when;
  bannerImage = sourcePrank.bannerImage;
  previewImages = sourcePrank.previewImages;
  prankType = sourcePrank.prankType;
}
