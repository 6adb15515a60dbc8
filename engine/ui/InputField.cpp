/*
 * Edits one line of UTF-8 text, adding and deleting at its end. ProcessText appends typed input to
 * a copy through AppendFiltered and hands it to Set by way of SetText; Set filters the whole value
 * again from an empty string, stores it, refreshes the label and then notifies. Focus gates the
 * input: ActivateInputField saves the text that Escape brings back, and DeactivateInputField
 * closes the edit and fires onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/core/Node.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter
// counts once.
std::size_t CountCodePoints(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Judges one code point against the text accepted before it, which is how position rules work: '-'
// passes in a number only while current is empty. cp must not be empty, since its first byte is
// read.
bool InputField::Accepts(const std::string& current, std::string_view cp) const {
  char c = cp[0];
  bool ascii = cp.size() == 1;
  if (ascii && (c == '\n' || c == '\r' || c == '\t' || c == '\0')) return false;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
      return true;
    case ContentType::IntegerNumber:
      return ascii && (IsDigit(c) || (c == '-' && current.empty()));
    case ContentType::Pin:
      return ascii && IsDigit(c);
    case ContentType::DecimalNumber:
      if (!ascii) return false;
      if (IsDigit(c)) return true;
      if (c == '-') return current.empty();
      // One separator of either kind: "1.5,2" comes out as "1.52".
      if (c == '.' || c == ',') return current.find_first_of(".,") == std::string::npos;
      return false;
    case ContentType::Alphanumeric:
      return ascii && (IsDigit(c) || IsAsciiLetter(c));
    case ContentType::Name:
      return !ascii || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
    case ContentType::EmailAddress: {
      if (!ascii) return false;
      if (IsDigit(c) || IsAsciiLetter(c)) return true;
      if (c == '@') return current.find('@') == std::string::npos;
      if (c == '.') return !current.empty() && current.back() != '.';
      return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
    }
  }
  return true;
}

void InputField::AppendFiltered(std::string& into, std::string_view more) const {
  std::size_t count = CountCodePoints(into);
  std::size_t i = 0;
  while (i < more.size()) {
    // Clamped so that a sequence cut off at the end of the input does not run past it.
    std::size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(more[i])), more.size() - i);
    std::string_view cp = more.substr(i, n);
    i += n;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    // A refused character uses up none of the limit: with IntegerNumber and a limit of 3, "1a23"
    // gives "123".
    if (!Accepts(into, cp)) continue;
    into.append(cp);
    ++count;
  }
}

void InputField::Set(std::string_view value, bool notify) {
  if (value == text_) return;
  std::string next;
  AppendFiltered(next, value);
  // Filtering can lead back to the present text, as "12x" does for an integer field holding "12";
  // that is no change and fires nothing.
  if (next == text_) return;
  text_ = std::move(next);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent.get()) {
    bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    t->SetText(masked ? std::string(CountCodePoints(text_), '*') : text_);
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable() || focused_) return;
  // Set before selecting the node, because OnSelect calls this method again and must then return
  // at once.
  focused_ = true;
  original_ = text_;
  if (auto* es = EventSystem::current(); es && es->selected() != &node()) es->SetSelected(&node());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the edit again does not fire onEndEdit
  // twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::ProcessKey(std::string_view name) {
  if (!focused_) return;
  if (EventSystem::SameKey(name, "Return") || EventSystem::SameKey(name, "Enter") || EventSystem::SameKey(name, "KeypadEnter")) {
    DeactivateInputField();
  } else if (EventSystem::SameKey(name, "Escape")) {
    // Restored while still focused, so onValueChanged comes before onEndEdit and the latter
    // carries the restored text.
    SetText(original_);
    DeactivateInputField();
  } else if (EventSystem::SameKey(name, "Backspace") && !readOnly && !text_.empty()) {
    // Steps back over continuation bytes to the lead byte, so a whole code point goes: in "aé"
    // (three bytes) it moves from 2 to 1 and keeps "a".
    std::size_t at = text_.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
    std::string next = text_.substr(0, at);
    SetText(next);
  }
}

void InputField::ProcessText(std::string_view utf8) {
  if (!focused_ || readOnly) return;
  std::string next = text_;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // A line break ends the edit: what precedes it is kept, the rest of the input is dropped.
    if (utf8[i] == '\n' || utf8[i] == '\r') {
      AppendFiltered(next, utf8.substr(0, i));
      SetText(next);
      DeactivateInputField();
      return;
    }
  }
  AppendFiltered(next, utf8);
  SetText(next);
}

void InputField::Awake() {
  Selectable::Awake();
  // Describe hands out text_ itself, bypassing Set, so the label is brought in line here.
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSelect(PointerEventData&) { ActivateInputField(); }

void InputField::OnDeselect(PointerEventData&) { DeactivateInputField(); }

void InputField::Describe(Fields& f) {
  Selectable::Describe(f);
  f("textComponent", textComponent)("placeholder", placeholder)("text", text_)("characterLimit", characterLimit);
  f("contentType", contentType)("readOnly", readOnly);
}

}  // namespace engine
