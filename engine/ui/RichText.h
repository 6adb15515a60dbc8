#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/TextRun.h"

namespace engine {

// The rich-text subset of text widgets: <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, <size=N> (pixels; also N% of the base size and +N/-N relative to it), each
// closed by its </tag>. Tag names ignore case and values may be quoted. Anything else that
// looks like a tag — an unknown name, a bad value, a closing tag with nothing open — is shown as
// written.
class RichText {
 public:
  // Splits `source` into styled runs (merging neighbours of the same style) into `out`.
  static void Parse(std::string_view source, float baseSize, bool baseBold, bool baseItalic, std::vector<TextRun>& out);
  // The text without its tags.
  static std::string StripTags(std::string_view source);
  // A colour from "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name ("red", "white", ...).
  static bool ParseColor(std::string_view value, Color& out);
};

}  // namespace engine
