/*
 * Breaks rich-text runs into lines of positioned pieces. Build cuts each run into words, blanks
 * and newlines and holds a word back until a blank, a newline or the end of the text closes it, so
 * a word spanning several runs wraps as a whole. AddPiece appends to lines_[used_], the line being
 * filled, and Finish closes it and opens the next. Line objects past used_ stay allocated for the
 * next Build.
 */
#include "hosts/desktop/TextLayout.h"

#include <algorithm>
#include <string_view>

namespace {

// Absorbs float rounding, so that a line whose summed widths just meet the limit is not broken.
constexpr float kFitSlack = 0.001f;

// Length of a UTF-8 character from its first byte. A stray or invalid byte counts as 1, so the
// loop in Build still moves forward.
std::size_t CodePointLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// A stretch of one run inside a word or a blank.
struct Fragment {
  std::size_t run, begin, end;
  float width;
};

}  // namespace

void TextLayout::AddPiece(std::size_t run, std::size_t begin, std::size_t end, float width, float size) {
  Line& line = lines_[used_];
  // Adjoining stretches of one run merge: bytes 0-5, 5-6 and 6-11 become one piece 0-11 that keeps
  // the first x.
  if (!line.pieces.empty() && line.pieces.back().run == run && line.pieces.back().end == begin) {
    line.pieces.back().end = end;
    line.pieces.back().width += width;
  } else {
    line.pieces.push_back(Piece{run, begin, end, line.width, width});
  }
  line.width += width;
  line.size = std::max(line.size, size);
}

void TextLayout::Finish() {
  Line& line = lines_[used_];
  if (line.size <= 0) line.size = baseSize_;
  line.height = metrics_->LineHeight(line.size) * lineSpacing_;
  width_ = std::max(width_, line.width);
  height_ += line.height;
  ++used_;
  // Keeps lines_[used_] valid for the next AddPiece; lines() ends before this spare line. Growing
  // the vector may move it, so the reference above is not used from here on.
  if (lines_.size() <= used_) lines_.emplace_back();
  lines_[used_].pieces.clear();
  lines_[used_].width = lines_[used_].size = lines_[used_].height = 0;
}

void TextLayout::Build(const std::vector<engine::TextRun>& runs, float maxWidth, bool wrap, float baseSize,
                       float lineSpacing, const engine::IFontMetrics& metrics) {
  runs_ = &runs;
  metrics_ = &metrics;
  baseSize_ = baseSize;
  lineSpacing_ = lineSpacing;
  wrap = wrap && maxWidth > 0;
  if (lines_.empty()) lines_.emplace_back();
  used_ = 0;
  lines_[0].pieces.clear();
  lines_[0].width = lines_[0].size = lines_[0].height = 0;
  width_ = height_ = 0;

  // Static per thread only to keep their capacity between calls; the contents are cleared each
  // time.
  thread_local std::vector<Fragment> word, blank;
  word.clear();
  blank.clear();
  float wordWidth = 0, blankWidth = 0;
  auto lineEmpty = [&] { return lines_[used_].pieces.empty(); };
  auto placeWord = [&] {
    if (word.empty()) return;
    Line& line = lines_[used_];
    // With a limit of 100, a line at 70, a blank of 5 and a word of 30 make 105: the line is
    // finished and the blank dropped.
    bool fits = !wrap || line.width + blankWidth + wordWidth <= maxWidth + kFitSlack;
    if (!fits && !lineEmpty()) {
      Finish();
      blank.clear();
      blankWidth = 0;
    }
    for (const Fragment& f : blank) AddPiece(f.run, f.begin, f.end, f.width, runs[f.run].size);
    blank.clear();
    blankWidth = 0;
    if (!wrap || lines_[used_].width + wordWidth <= maxWidth + kFitSlack) {
      for (const Fragment& f : word) AddPiece(f.run, f.begin, f.end, f.width, runs[f.run].size);
    } else {
      // Too wide for any line: character by character.
      for (const Fragment& f : word) {
        const engine::TextRun& r = runs[f.run];
        for (std::size_t b = f.begin; b < f.end;) {
          std::size_t n = std::min(CodePointLength(static_cast<unsigned char>(r.text[b])), f.end - b);
          float w = metrics.Width(std::string_view(r.text).substr(b, n), r.size, r.bold, r.italic);
          // The width check keeps a character wider than the limit from leaving an empty line
          // before it.
          if (lines_[used_].width > 0 && lines_[used_].width + w > maxWidth + kFitSlack) Finish();
          AddPiece(f.run, b, b + n, w, r.size);
          b += n;
        }
      }
    }
    word.clear();
    wordWidth = 0;
  };

  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const engine::TextRun& r = runs[ri];
    std::string_view text = r.text;
    std::size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == '\n') {
        placeWord();
        blank.clear();
        blankWidth = 0;
        // A line with nothing but blanks counts as empty here, and takes its height from the run
        // holding the newline.
        if (lineEmpty()) lines_[used_].size = std::max(lines_[used_].size, r.size);
        Finish();
        ++i;
        continue;
      }
      bool isBlank = c == ' ' || c == '\t';
      std::size_t j = i;
      while (j < text.size() && text[j] != '\n' && ((text[j] == ' ' || text[j] == '\t') == isBlank)) ++j;
      float w = metrics.Width(text.substr(i, j - i), r.size, r.bold, r.italic);
      if (isBlank) {
        placeWord();
        // Blanks at the start of a line stay (they were typed); blanks at a break go.
        blank.push_back(Fragment{ri, i, j, w});
        blankWidth += w;
      } else {
        word.push_back(Fragment{ri, i, j, w});
        wordWidth += w;
      }
      i = j;
    }
  }
  placeWord();
  // Blanks at the very end are added without a fit test. The Finish after them runs for empty text
  // too, which therefore has one line.
  for (const Fragment& f : blank) AddPiece(f.run, f.begin, f.end, f.width, runs[f.run].size);
  Finish();
}
