#pragma once
#include "engine/ui/IEventSystemHandler.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

// Told when the node becomes the event system's selected node.
class ISelectHandler : public virtual IEventSystemHandler {
 public:
  virtual void OnSelect(PointerEventData& eventData) = 0;
};

}  // namespace engine
