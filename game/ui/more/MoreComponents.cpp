/*
 * Lists the More screen's components for the registry, one Register call for each concrete type. A
 * derived type needs its own call, as FlingCard has beside its base FlingItem, so a new component
 * means a new include and a new line.
 */
#include "game/ui/more/MoreComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/more/AnimAlarmClock.h"
#include "game/ui/more/FlingCard.h"
#include "game/ui/more/FlingItem.h"
#include "game/ui/more/UIAlarm.h"
#include "game/ui/more/UIDoNotPress.h"
#include "game/ui/more/UIMore.h"
#include "game/ui/more/UIMoreActivity.h"
#include "game/ui/more/UIToySequenceButton.h"

void RegisterMoreComponents() {
  engine::ComponentRegistry::Register<UIMore>();
  engine::ComponentRegistry::Register<UIDoNotPress>();
  engine::ComponentRegistry::Register<UIMoreActivity>();
  engine::ComponentRegistry::Register<FlingItem>();
  engine::ComponentRegistry::Register<FlingCard>();
  engine::ComponentRegistry::Register<UIAlarm>();
  engine::ComponentRegistry::Register<AnimAlarmClock>();
  engine::ComponentRegistry::Register<UIToySequenceButton>();
}
