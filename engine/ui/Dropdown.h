#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/DropdownOption.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"

namespace engine {

class Image;
class Text;
class Toggle;

// A choice among `options`. The caption shows the chosen option's text (and picture). A click
// expands the list: a copy of the (hidden) template node, named "Dropdown List", is laid over
// the template on top of everything in the canvas, with a full-screen "Blocker" below it that
// closes the list when pressed outside. The copy's descendant node "Content" gets one copy of
// its first child (the item, with a Toggle) per option, named "Item i: text", stacked
// downwards; choosing one sets `value` and closes the list.
//
// Setting the value in code fires onValueChanged exactly when the (clamped) value changes.
class Dropdown : public Selectable, public IPointerClickHandler {
  DODA_COMPONENT(Dropdown)
 public:
  using OptionData = DropdownOption;

  // The list template (field "template" in data).
  Ref<Node> templateNode;
  Ref<Text> captionText;
  Ref<Image> captionImage;
  // The label and picture inside the template's item, filled for every option.
  Ref<Text> itemText;
  Ref<Image> itemImage;
  std::vector<DropdownOption> options;
  WidgetEvent<int> onValueChanged;

  int value() const { return value_; }
  // Chooses an option (clamped to the options), firing onValueChanged when it changes; ignored with no options.
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }

  // Removes every option; the value goes back to 0 (nothing fires).
  void ClearOptions();
  void AddOptions(const std::vector<DropdownOption>& more);
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<const Sprite*>& images);
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  // Expands / closes the list.
  void Show();
  void Hide();
  bool expanded() const { return static_cast<bool>(shown_.list); }
  // The expanded list's node, or nullptr.
  Node* list() const { return shown_.list.get(); }

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void Describe(Fields& f) override;

 private:
  // What an expanded list consists of; a copy of the dropdown starts closed.
  struct Shown {
    Ref<Node> list;
    Ref<Node> blocker;
    Shown() = default;
    Shown(const Shown&) {}
    Shown& operator=(const Shown&) { return *this; }
  };

  void Set(int v, bool notify);
  void OnSelectItem(int index, Toggle* toggle);

  int value_ = 0;
  Shown shown_;
};

}  // namespace engine
