#include "tools/check-assets/RegisterAssetTypes.h"

#include "game/AppComposition.h"

// The app's own list, so that every type a scene may name is known here too.
void RegisterAssetTypes() { AppComposition::RegisterTypes(); }
