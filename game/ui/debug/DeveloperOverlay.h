#pragma once
#include "korvane/debug_menu/DeveloperOverlay.h"

// The game's screens read the platform layer's switch, which the debug menu can flip.
using DeveloperOverlay = Korvane::Core::DebugMenu::DeveloperOverlay;
