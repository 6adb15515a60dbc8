#pragma once
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

class Text;

// A one-line text entry. A click focuses it (it becomes the event system's selected node);
// while focused, typed text goes in at the caret (which starts at the end), "Backspace" and
// "Delete" remove the character before / after it, "Left", "Right", "Home" and "End" move it,
// and Ctrl+A selects the whole text (the next typing or deletion replaces it); "Return" (or
// "Enter", "KeypadEnter") ends the edit, "Escape" ends it restoring the text it had when
// focused, and so does pressing anywhere else. onEndEdit fires whenever an edit ends.
//
// Every change of the text — typed or set in code — is filtered by `contentType` and cut to
// `characterLimit` characters (0: no limit), then fires onValueChanged exactly when the text
// changed. `textComponent` shows the text (as '*' for passwords and PINs), `placeholder` shows
// while the text is empty.
class InputField : public Selectable, public IPointerClickHandler {
  DODA_COMPONENT(InputField)
 public:
  enum class ContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
  };

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  WidgetEvent<const std::string&> onValueChanged;
  WidgetEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Replaces the text (filtered and cut), firing onValueChanged when it changes.
  void SetText(std::string_view value) { Set(value, true); }
  void SetTextWithoutNotify(std::string_view value) { Set(value, false); }

  bool isFocused() const { return focused_; }
  // Where typing goes in (a byte offset into text()); the end while not focused.
  std::size_t caret() const { return caret_; }
  // True after Ctrl+A until the caret moves or the text changes.
  bool allSelected() const { return allSelected_; }
  // The caret of the focused field shows for this long, then hides for as long.
  static constexpr double kCaretBlink = 0.5;
  // Focuses the field for typing (when interactable).
  void ActivateInputField();
  // Ends the edit, firing onEndEdit.
  void DeactivateInputField();
  // Keys and typed text while focused (the event system forwards them).
  void ProcessKey(std::string_view name, KeyModifiers mods = {});
  void ProcessText(std::string_view utf8);

  void Awake() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(PointerEventData& eventData) override;
  void OnDeselect(PointerEventData& eventData) override;
  void Describe(Fields& f) override;

 private:
  void Set(std::string_view value, bool notify);
  // Appends what `contentType` and `characterLimit` let through of `more` to `into`.
  void AppendFiltered(std::string& into, std::string_view more) const;
  bool Accepts(const std::string& current, std::string_view codePoint) const;
  void UpdateLabel();
  std::size_t PreviousCodePoint(std::size_t at) const;
  std::size_t NextCodePoint(std::size_t at) const;
  // Replaces the bytes [from, to) with what the filter lets through of `with`; the caret follows it.
  void Replace(std::size_t from, std::size_t to, std::string_view with);

  std::string text_;
  std::string original_;
  bool focused_ = false;
  std::size_t caret_ = 0;
  bool allSelected_ = false;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::InputField::ContentType, {engine::InputField::ContentType::Standard, "Standard"},
                {engine::InputField::ContentType::Autocorrected, "Autocorrected"},
                {engine::InputField::ContentType::IntegerNumber, "IntegerNumber"},
                {engine::InputField::ContentType::DecimalNumber, "DecimalNumber"},
                {engine::InputField::ContentType::Alphanumeric, "Alphanumeric"},
                {engine::InputField::ContentType::Name, "Name"},
                {engine::InputField::ContentType::EmailAddress, "EmailAddress"},
                {engine::InputField::ContentType::Password, "Password"}, {engine::InputField::ContentType::Pin, "Pin"});
