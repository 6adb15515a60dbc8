/*
 * Writes the link's device address into the text at each enabling, leaving just the label when
 * there is no link.
 */
#include "game/ui/debug/UIDebugToyState.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/ui/ScreenActions.h"

void UIDebugToyState::Describe(engine::Fields& f) { f("deviceAddress", deviceAddress); }

void UIDebugToyState::OnEnable() {
  if (!deviceAddress) return;
  BLEManager* link = ScreenActions::Link();
  deviceAddress->SetText("Device Address:" + (link ? link->deviceAddress() : std::string()));
}
