#pragma once
#include "game/ui/UIBase.h"

// A screen with no behaviour of its own (activity screens and titled placeholders).
class UIActivity : public UIBase {
  DODA_COMPONENT(UIActivity)

 public:
  UIActivity() = default;
};
