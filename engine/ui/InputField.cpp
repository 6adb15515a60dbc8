/*
 * Filters, stores and edits one line of UTF-8 text, with the caret kept as a byte offset into it.
 * Keys and typing change the text through Replace or SetText, and both end in Set, which refilters
 * the whole value, refreshes the label and then notifies. Focus brackets the editing:
 * ActivateInputField keeps a copy for Escape to restore, and DeactivateInputField reports the
 * final text.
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

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", stored as C3 A9,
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

// Judges one code point, which must not be empty, against the text accepted before it. Position
// rules follow from that: an integer takes '-' only first, so "1-2" becomes "12", and a decimal
// takes one separator, '.' or ',', so "1.2.3" becomes "1.23".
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

// Rejected code points do not use up the limit: a Pin with a limit of 4 turns "1a2b3c45" into
// "1234". The count starts with what `into` already holds.
void InputField::AppendFiltered(std::string& into, std::string_view more) const {
  std::size_t count = CountCodePoints(into);
  std::size_t i = 0;
  while (i < more.size()) {
    std::size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(more[i])), more.size() - i);
    std::string_view cp = more.substr(i, n);
    i += n;
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (!Accepts(into, cp)) continue;
    into.append(cp);
    ++count;
  }
}

void InputField::Set(std::string_view value, bool notify) {
  if (value == text_) return;
  std::string next;
  AppendFiltered(next, value);
  // The filter may bring a new value back to the present text, as with a letter added to a Pin;
  // then no listener is called.
  if (next == text_) return;
  text_ = std::move(next);
  if (!focused_ || caret_ > text_.size()) caret_ = text_.size();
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
  focused_ = true;
  original_ = text_;
  caret_ = text_.size();
  allSelected_ = false;
  // focused_ is already true here, so an OnSelect brought about by this selection returns at the
  // guard above.
  if (auto* es = EventSystem::current(); es && es->selected() != &node()) es->SetSelected(&node());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  focused_ = false;
  allSelected_ = false;
  caret_ = text_.size();
  // Fires last, so a listener sees the field unfocused and a nested call returns at the guard.
  onEndEdit.Invoke(text_);
}

// From 3 in "aé" it passes the continuation byte at 2 and lands on 1.
std::size_t InputField::PreviousCodePoint(std::size_t at) const {
  if (at == 0) return 0;
  --at;
  while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
  return at;
}

std::size_t InputField::NextCodePoint(std::size_t at) const {
  if (at >= text_.size()) return text_.size();
  return std::min(text_.size(), at + Utf8SequenceLength(static_cast<unsigned char>(text_[at])));
}

// The tail is put back as it was, but SetText filters the joined text again, so later characters
// are judged anew: typing '.' at the start of the decimal "1.5" gives ".15".
void InputField::Replace(std::size_t from, std::size_t to, std::string_view with) {
  std::string next = text_.substr(0, from);
  AppendFiltered(next, with);
  std::size_t caret = next.size();
  next += text_.substr(to);
  allSelected_ = false;
  SetText(next);
  // Comes after SetText, which does not move a focused caret forward; the clamp covers a text that
  // the filter shortened.
  caret_ = std::min(caret, text_.size());
}

void InputField::ProcessKey(std::string_view name, KeyModifiers mods) {
  if (!focused_) return;
  auto is = [&](std::string_view key) { return EventSystem::SameKey(name, key); };
  caret_ = std::min(caret_, text_.size());
  if (is("Return") || is("Enter") || is("KeypadEnter")) {
    DeactivateInputField();
  } else if (is("Escape")) {
    // Restored before the edit ends, so onEndEdit receives the original text.
    SetText(original_);
    DeactivateInputField();
  } else if (mods.ctrl && is("A")) {
    allSelected_ = !text_.empty();
    caret_ = text_.size();
  } else if (is("Backspace") || is("Delete")) {
    if (readOnly) return;
    if (allSelected_) {
      Replace(0, text_.size(), {});
    } else if (is("Backspace") && caret_ > 0) {
      Replace(PreviousCodePoint(caret_), caret_, {});
    } else if (is("Delete") && caret_ < text_.size()) {
      Replace(caret_, NextCodePoint(caret_), {});
    }
  } else if (is("Left") || is("Right") || is("Home") || is("End")) {
    bool wasAll = allSelected_;
    allSelected_ = false;
    // With everything selected, Left and Right jump to the ends of the text instead of stepping
    // one character.
    if (is("Home") || (wasAll && is("Left"))) {
      caret_ = 0;
    } else if (is("End") || (wasAll && is("Right"))) {
      caret_ = text_.size();
    } else if (is("Left")) {
      caret_ = PreviousCodePoint(caret_);
    } else {
      caret_ = NextCodePoint(caret_);
    }
  }
}

void InputField::ProcessText(std::string_view utf8) {
  if (!focused_ || readOnly) return;
  caret_ = std::min(caret_, text_.size());
  std::size_t from = allSelected_ ? 0 : caret_, to = allSelected_ ? text_.size() : caret_;
  // A line break ends the edit: "ab\ncd" puts in "ab" and drops the rest.
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\n' || utf8[i] == '\r') {
      Replace(from, to, utf8.substr(0, i));
      DeactivateInputField();
      return;
    }
  }
  Replace(from, to, utf8);
}

void InputField::Awake() {
  Selectable::Awake();
  UpdateLabel();
}

// Disabling a focused field ends its edit first, so onEndEdit fires here too.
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
