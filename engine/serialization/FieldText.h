#pragma once
#include <string>
#include <string_view>

#include "engine/serialization/FieldRef.h"

namespace engine {

// Field values as text, the way the headless host's `show` prints them and its
// `Type[field=VALUE]` targets compare them.
class FieldText {
 public:
  // The value as text: a text in double quotes, true/false, numbers, enumeration value names,
  // "RGBA(1, 0.5, 0, 1)", "(x, y)", node paths, sprite, sound and record names, null for an
  // empty reference, [a, b] for lists and {name = value, ...} for described values.
  static std::string Print(FieldRef field);
  // True when the value equals `text` as written in a script: an enumeration by name (or
  // number), a number by value, a text with or without its double quotes, a reference by the
  // target's path or name, a sprite or sound by name; other kinds compare with Print.
  static bool Matches(FieldRef field, std::string_view text);
  // A text in double quotes with \" \\ \n escaped.
  static std::string Quote(std::string_view text);
};

}  // namespace engine
