#pragma once
#include "engine/core/Task.h"
#include "game/ui/UIBase.h"

// The authentication wait inside the pairing screen: every time it is shown it asks the toy to
// accept this phone and, if it is still showing 10 s later, sends ShowAuthWait (the pairing
// screen then moves on to the first-use countdown). Hiding it ends the wait.
class UIBLEAuth : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIBLEAuth)

 public:
  // Seconds the toy is given to accept this phone.
  static constexpr double AUTH_WAIT_TIME = 10.0;

  UIBLEAuth() = default;

  // Each showing: a fresh request to the toy and a fresh 10 s wait.
  void OnEnable() override;

 private:
  engine::Task WaitForAuth();
};
