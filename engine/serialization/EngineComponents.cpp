/*
 * Enters the engine's user interface component types in ComponentRegistry, each under the name its
 * own class reports. Until this has run, creating one of them by name yields nullptr. Running it
 * again changes nothing, and after ComponentRegistry::Clear it fills the table anew.
 */
#include "engine/serialization/EngineComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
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

void RegisterEngineComponents() {
  // Each line instantiates a factory for its type, and that reference makes the linker keep the
  // class from a static library. A new engine component needs its include above and a line here.
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<ContentSizeFitter>();
  ComponentRegistry::Register<Dropdown>();
  ComponentRegistry::Register<EventTrigger>();
  ComponentRegistry::Register<HorizontalLayoutGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<InputField>();
  ComponentRegistry::Register<LayoutElement>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<Scrollbar>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Toggle>();
  ComponentRegistry::Register<ToggleGroup>();
  ComponentRegistry::Register<VerticalLayoutGroup>();
}

}  // namespace engine
