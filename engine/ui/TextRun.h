#pragma once
#include <string>

#include "engine/core/Color.h"

namespace engine {

// A stretch of text in one style, as the rich-text parser produces it.
struct TextRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  // False: the widget's own colour.
  bool hasColor = false;
  Color color{};
  // Font size in pixels.
  float size = 0;

  bool operator==(const TextRun&) const = default;
  // Same style: runs that compare equal here are merged.
  bool SameStyle(const TextRun& o) const {
    return bold == o.bold && italic == o.italic && hasColor == o.hasColor && (!hasColor || color == o.color) &&
           size == o.size;
  }
};

}  // namespace engine
