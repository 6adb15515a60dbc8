/*
 * Hands six component types to the engine's component registry: the pairing screen itself, then
 * the five sub-screens it refers to. Nothing is created here; the call only registers the types.
 */
#include "game/ui/ble/BLEPairingComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/ble/UIBLEAuth.h"
#include "game/ui/ble/UIBLEBottomButtons.h"
#include "game/ui/ble/UIBLEINFTUE.h"
#include "game/ui/ble/UIBLENoToy.h"
#include "game/ui/ble/UIBLESettings.h"
#include "game/ui/ble/UIBLEToyDissconnect.h"

void RegisterBLEPairingComponents() {
  engine::ComponentRegistry::Register<UIBLESettings>();
  engine::ComponentRegistry::Register<UIBLEAuth>();
  engine::ComponentRegistry::Register<UIBLEINFTUE>();
  engine::ComponentRegistry::Register<UIBLENoToy>();
  engine::ComponentRegistry::Register<UIBLEToyDissconnect>();
  engine::ComponentRegistry::Register<UIBLEBottomButtons>();
}
