#pragma once

class PrankData;

// What the screen manager needs of the prank-timer dialog in the DialogPrankActivateTimer slot.
class IUIDialogPrankActivateTimer {
 public:
  virtual ~IUIDialogPrankActivateTimer() = default;
  // Opens the dialog, which arms the prank when its wait is over (the record must outlive it).
  virtual void Show(PrankData& prankData) = 0;
};
