#pragma once
#include <array>
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventTriggerType.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

// Pointer-event listeners attached to a node from code: one list per kind of event, called in
// the order added. It takes only the kinds it has listeners for; the others go on to the
// node's ancestors as if it were not there.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler {
  DODA_COMPONENT(EventTrigger)
 public:
  using Listener = std::function<void(PointerEventData&)>;

  // Adds a listener for one kind of event; the id removes it alone.
  int AddListener(EventTriggerType type, Listener listener);
  void RemoveListener(EventTriggerType type, int id);
  // Removes every listener of every kind.
  void RemoveAllListeners();
  std::size_t listenerCount(EventTriggerType type) const;

  bool AcceptsEvent(EventTriggerType type) const override { return listenerCount(type) > 0; }
  void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(EventTriggerType::Scroll) + 1;
  void Fire(EventTriggerType type, PointerEventData& e) { events_[static_cast<std::size_t>(type)].Invoke(e); }

  std::array<WidgetEvent<PointerEventData&>, kKinds> events_;
};

}  // namespace engine
