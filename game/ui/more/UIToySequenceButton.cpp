/*
 * Steps through a list of clips, one per click, with _next holding the place between clicks.
 */
#include "game/ui/more/UIToySequenceButton.h"

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/ui/ScreenActions.h"

void UIToySequenceButton::Describe(engine::Fields& f) { f("sequences", sequences); }

void UIToySequenceButton::Start() {
  auto* button = node().GetComponent<engine::Button>();
  DODA_FAIL_COND_MSG(!button, "UIToySequenceButton: no button on " + node().name());
  button->onClick.AddListener([self = engine::Ref<UIToySequenceButton>(this)] {
    if (!self || self->sequences.empty()) return;
    // The list is public and may have become shorter since the last click, so the index is checked
    // before use.
    if (self->_next >= static_cast<int>(self->sequences.size())) self->_next = 0;
    if (BLEManager* link = ScreenActions::Link()) link->PlaySequence(self->sequences[static_cast<std::size_t>(self->_next)]);
    // Moves on even without a link; three clips give 0, 1, 2, 0.
    self->_next = (self->_next + 1) % static_cast<int>(self->sequences.size());
  });
}
