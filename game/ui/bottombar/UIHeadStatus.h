#pragma once
#include "game/ui/bottombar/UIStatusButton.h"

// The status bar's connection button: on once a toy is connected and accepts this phone, off
// when it is lost. A tap opens the pairing flow unless the toy is connected and accepted.
class UIHeadStatus : public UIStatusButton {
  DODA_COMPONENT(UIHeadStatus)

 protected:
  void Init() override;

 private:
  void OnTapped();
};
