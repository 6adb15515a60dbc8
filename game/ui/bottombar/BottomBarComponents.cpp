/*
 * Registers the bar, the shared base UIStatusButton, the buttons derived from it and the marker
 * UISettingsButton with the component registry, one template call for each type. Another component
 * of the bar is added the same way, with an include above and a line in the function.
 */
#include "game/ui/bottombar/BottomBarComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/bottombar/UIAlarmStatus.h"
#include "game/ui/bottombar/UIBatteryStatus.h"
#include "game/ui/bottombar/UIBottomBar.h"
#include "game/ui/bottombar/UIHeadStatus.h"
#include "game/ui/bottombar/UIModeStatus.h"
#include "game/ui/bottombar/UIPrankStatus.h"
#include "game/ui/bottombar/UISettingsButton.h"
#include "game/ui/bottombar/UIStatusButton.h"

void RegisterBottomBarComponents() {
  engine::ComponentRegistry::Register<UIBottomBar>();
  engine::ComponentRegistry::Register<UIStatusButton>();
  engine::ComponentRegistry::Register<UIAlarmStatus>();
  engine::ComponentRegistry::Register<UIBatteryStatus>();
  engine::ComponentRegistry::Register<UIHeadStatus>();
  engine::ComponentRegistry::Register<UIModeStatus>();
  engine::ComponentRegistry::Register<UIPrankStatus>();
  engine::ComponentRegistry::Register<UISettingsButton>();
}
