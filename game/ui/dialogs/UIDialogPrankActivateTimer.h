#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/IUIDialogPrankActivateTimer.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}
class PrankData;

// The prank timer: while visible its ring fills over waitTime + postActivateTime seconds; the
// prank is armed on the first frame past waitTime, and on the first frame past the whole time
// the dialog closes and the prank-in-progress screen follows for the prank's mode.
class UIDialogPrankActivateTimer : public UIBase, public IUIDialogPrankActivateTimer {
  DODA_DESCRIBED_COMPONENT(UIDialogPrankActivateTimer)

 public:
  UIDialogPrankActivateTimer() = default;

  // Seconds before the prank is armed.
  float waitTime = 5;
  // Seconds after arming before the dialog closes.
  float postActivateTime = 5;
  // The progress ring, set in the scene.
  engine::Ref<engine::Image> imageFill;

  void Describe(engine::Fields& f) override;
  // Each frame while visible: advances the timer and the ring, arms the prank, hands over.
  void Update() override;

  using UIBase::Show;
  // Opens the dialog for a prank and starts its count from zero.
  void Show(PrankData& prankData) override;

  // Seconds since the dialog opened.
  float timer() const { return _timer; }
  // True once the prank has been armed.
  bool inPost() const { return _inPost; }

 private:
  float _timer = 0;
  PrankData* _prankData = nullptr;
  bool _inPost = false;
};
