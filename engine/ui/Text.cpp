/*
 * Splits a label's text into styled runs and measures the lines, width and height they need. Each
 * size query goes through Layout, which takes the text from runs() and the sizes from the metrics
 * in use; its result is not kept, so every query walks the text again. The runs are kept, and
 * parsed anew only when something they depend on has changed. The metrics are shared by all
 * labels.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <limits>

#include "engine/core/Node.h"
#include "engine/ui/FixedAdvanceFontMetrics.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

const FixedAdvanceFontMetrics g_fixedMetrics;
// Not owned; null selects g_fixedMetrics.
const IFontMetrics* g_metrics = nullptr;

// Tolerance for a line that fills its width exactly.
constexpr float kFitSlack = 0.001f;

}  // namespace

void Text::SetFontMetrics(const IFontMetrics* metrics) {
  if (metrics == g_metrics) return;
  g_metrics = metrics;
  Node::MarkEverythingChanged();
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  MarkNodeChanged();
}

const IFontMetrics& Text::fontMetrics() { return g_metrics ? *g_metrics : g_fixedMetrics; }

// Compares values because fontSize, fontStyle and richText are public and can be assigned without
// a setter. The returned reference is to the cache, whose contents the next parse replaces.
const std::vector<TextRun>& Text::runs() const {
  if (parsedSize_ != fontSize || parsedStyle_ != fontStyle || parsedRich_ != richText || parsedText_ != text_) {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    if (richText) {
      RichText::Parse(text_, fontSize, bold, italic, runs_);
    } else {
      runs_.clear();
      if (!text_.empty()) {
        TextRun r;
        r.text = text_;
        r.bold = bold;
        r.italic = italic;
        r.size = fontSize;
        runs_.push_back(std::move(r));
      }
    }
    parsedText_ = text_;
    parsedSize_ = fontSize;
    parsedStyle_ = fontStyle;
    parsedRich_ = richText;
  }
  return runs_;
}

std::string Text::plainText() const {
  std::string s;
  for (auto& r : runs()) s += r.text;
  return s;
}

// Greedy line breaking over the runs: words (stretches without spaces, possibly spanning runs)
// go on the current line while they fit; the spaces where a line breaks take no room; a line is
// as tall as its largest font.
Text::Measure Text::Layout(float maxWidth) const {
  const IFontMetrics& fm = fontMetrics();
  const auto& rs = runs();
  bool wrap = wordWrap && maxWidth > 0;
  Measure m;
  float lineWidth = 0, lineSize = 0;
  bool lineHasWord = false;
  float pendingSpace = 0, pendingSpaceSize = 0;
  bool afterNewline = false;

  bool wordActive = false;
  std::size_t wordRun = 0, wordByte = 0, segStart = 0;
  float wordWidth = 0, wordSize = 0;

  // Closes the current line and opens the next. Clearing pendingSpace is what makes spaces at a
  // break take no room. Where nothing was placed, lineSize is 0 and the caller's size gives the
  // height.
  auto finishLine = [&](float sizeIfEmpty) {
    float s = lineSize > 0 ? lineSize : sizeIfEmpty;
    m.height += fm.LineHeight(s) * lineSpacing;
    m.width = std::max(m.width, lineWidth);
    ++m.lines;
    lineWidth = lineSize = 0;
    lineHasWord = false;
    pendingSpace = pendingSpaceSize = 0;
  };
  auto takeSpaces = [&] {
    lineWidth += pendingSpace;
    lineSize = std::max(lineSize, pendingSpaceSize);
    pendingSpace = pendingSpaceSize = 0;
  };
  // Puts a word too wide for any line on lines of its own, character by character.
  auto breakWord = [&](std::size_t endRun, std::size_t endByte) {
    for (std::size_t r = wordRun; r <= endRun && r < rs.size(); ++r) {
      const TextRun& run = rs[r];
      std::size_t b = r == wordRun ? wordByte : 0;
      std::size_t e = r == endRun ? endByte : run.text.size();
      while (b < e) {
        // Capped at e - b so that a sequence cut short does not reach past the range.
        std::size_t n = std::min(Utf8SequenceLength(static_cast<unsigned char>(run.text[b])), e - b);
        float w = fm.Width(std::string_view(run.text).substr(b, n), run.size, run.bold, run.italic);
        // With maxWidth 25 and characters 10 wide, "abcd" closes a line after "ab" (20 + 10 >
        // 25.001) and leaves "cd" open at 20. The lineWidth > 0 test keeps a character wider than
        // the limit from closing an empty line first.
        if (lineWidth > 0 && lineWidth + w > maxWidth + kFitSlack) finishLine(fontSize);
        lineWidth += w;
        lineSize = std::max(lineSize, run.size);
        lineHasWord = true;
        b += n;
      }
    }
  };
  auto placeWord = [&](std::size_t endRun, std::size_t endByte) {
    if (!wrap || lineWidth + pendingSpace + wordWidth <= maxWidth + kFitSlack) {
      takeSpaces();
      lineWidth += wordWidth;
      lineSize = std::max(lineSize, wordSize);
      lineHasWord = true;
      return;
    }
    // With maxWidth 50 and characters 10 wide, "aaa bb" needs 30 + 10 + 20 = 60: the line closes
    // at 30, the space is dropped and "bb" opens the next line at 20.
    if (lineHasWord) {
      finishLine(fontSize);
      if (wordWidth <= maxWidth + kFitSlack) {
        lineWidth = wordWidth;
        lineSize = wordSize;
        lineHasWord = true;
        return;
      }
    }
    takeSpaces();
    breakWord(endRun, endByte);
  };
  // Adds the part of the word that lies in run r, measured in that run's style, so a word across
  // two runs is the sum of its parts and takes the larger font size.
  auto flushSegment = [&](std::size_t r, std::size_t end) {
    const TextRun& run = rs[r];
    if (end > segStart) {
      wordWidth +=
          fm.Width(std::string_view(run.text).substr(segStart, end - segStart), run.size, run.bold, run.italic);
      wordSize = std::max(wordSize, run.size);
    }
    segStart = end;
  };
  auto endWord = [&](std::size_t r, std::size_t i) {
    if (!wordActive) return;
    flushSegment(r, i);
    placeWord(r, i);
    wordActive = false;
  };

  for (std::size_t r = 0; r < rs.size(); ++r) {
    const TextRun& run = rs[r];
    segStart = 0;
    for (std::size_t i = 0; i < run.text.size(); ++i) {
      char c = run.text[i];
      if (c == '\n') {
        endWord(r, i);
        finishLine(run.size);
        afterNewline = true;
        continue;
      }
      afterNewline = false;
      if (c == ' ' || c == '\t') {
        endWord(r, i);
        pendingSpace += fm.Width(" ", run.size, run.bold, run.italic);
        pendingSpaceSize = std::max(pendingSpaceSize, run.size);
        continue;
      }
      if (!wordActive) {
        wordActive = true;
        wordRun = r;
        wordByte = segStart = i;
        wordWidth = wordSize = 0;
      }
    }
    if (wordActive) flushSegment(r, run.text.size());
  }
  if (wordActive) {
    std::size_t last = rs.size() - 1;
    placeWord(last, rs[last].text.size());
  }
  // "a\n" counts as two lines because afterNewline is still set, and spaces alone as one line of
  // width 0; with no runs the result stays at 0 lines.
  if (lineHasWord || lineWidth > 0 || pendingSpace > 0 || afterNewline) {
    float tail = rs.empty() ? fontSize : rs.back().size;
    finishLine(tail);
  }
  return m;
}

// With an infinite limit every word fits, so only newlines end a line.
float Text::GetPreferredWidth() const { return Layout(std::numeric_limits<float>::infinity()).width; }

float Text::GetPreferredHeight(float width) const { return Layout(width).height; }

int Text::GetLineCount(float width) const { return Layout(width).lines; }

Vector2 Text::GetPreferredValues(float width, float) const {
  Measure m = Layout(width);
  return {m.width, m.height};
}

// Follows the rectangle's width at the time of the call; 0 or less means no wrapping.
float Text::preferredHeight() const { return GetPreferredHeight(RectTransform::GetRect(node()).width); }

void Text::Describe(Fields& f) {
  Graphic::Describe(f);
  f("text", text_)("fontSize", fontSize)("fontStyle", fontStyle)("alignment", alignment)("richText", richText);
  f("wordWrap", wordWrap)("lineSpacing", lineSpacing);
}

}  // namespace engine
