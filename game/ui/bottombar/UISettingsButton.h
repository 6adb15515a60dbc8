#pragma once
#include "engine/core/Component.h"

// Marks the status bar's settings button; the button's action is set in the scene.
class UISettingsButton : public engine::Component {
  DODA_COMPONENT(UISettingsButton)
};
