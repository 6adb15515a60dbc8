/*
 * Binds the OK button, a reference read through Describe, to an event; the handler captures
 * nothing, so it does not depend on this component staying alive.
 */
#include "game/ui/ble/UIBLEToyDissconnect.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/utils/EventManager.h"

void UIBLEToyDissconnect::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonDissconnectOK", buttonDissconnectOK);
}

void UIBLEToyDissconnect::Start() {
  if (!buttonDissconnectOK) return;
  buttonDissconnectOK->onClick.AddListener([] { EventManager::instance().SendEvent(GameEventIDs::BTLEStartConnect); });
}
