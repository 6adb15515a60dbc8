#pragma once
#include "game/ui/bottombar/UIStatusButton.h"

// The status bar's connection button: on once a toy is connected. A tap opens the pairing flow
// when no toy is connected.
class UIHeadStatus : public UIStatusButton {
  DODA_COMPONENT(UIHeadStatus)

 protected:
  void Init() override;

 private:
  void OnTapped();
};
