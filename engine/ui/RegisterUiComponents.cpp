/*
 * Hands the component types to ComponentRegistry one by one, as template arguments. The function
 * keeps no state of its own and takes the types from the headers included above.
 */
#include "engine/ui/RegisterUiComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

void RegisterUiComponents() {
  // Register gets no name or object here, just the type, so each class must be fully declared by
  // its include. A new component needs both its header above and a line in this list; without that
  // line this call does not register it.
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  ComponentRegistry::Register<Dropdown>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<Scrollbar>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<InputField>();
  ComponentRegistry::Register<VerticalLayoutGroup>();
  ComponentRegistry::Register<HorizontalLayoutGroup>();
  ComponentRegistry::Register<LayoutElement>();
  ComponentRegistry::Register<ContentSizeFitter>();
  ComponentRegistry::Register<EventTrigger>();
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<ParticleSystem>();
}

}  // namespace engine
