#pragma once
#include <cstddef>
#include <span>
#include <vector>

#include "engine/ui/IFontMetrics.h"
#include "engine/ui/TextRun.h"

// Rich-text runs broken into lines the way the Text widget measures them: at newlines, and
// (with wrapping) at spaces so that each line fits the width, a word wider than the whole line
// being broken between characters; blanks where a line breaks are dropped. Each line holds
// pieces (a stretch of one run) with their x offsets, in the widget's logical pixels.
class TextLayout {
 public:
  struct Piece {
    std::size_t run = 0;
    std::size_t begin = 0;  // byte range in the run's text
    std::size_t end = 0;
    float x = 0;
    float width = 0;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    // The largest font size on the line (the text's size on an empty line).
    float size = 0;
    // Line height times the line spacing.
    float height = 0;
  };

  // Lays out runs; maxWidth <= 0 or wrap false: lines break only at newlines.
  void Build(const std::vector<engine::TextRun>& runs, float maxWidth, bool wrap, float baseSize, float lineSpacing,
             const engine::IFontMetrics& metrics);

  std::span<const Line> lines() const { return {lines_.data(), used_}; }
  float width() const { return width_; }
  float height() const { return height_; }

 private:
  void Finish();
  void AddPiece(std::size_t run, std::size_t begin, std::size_t end, float width, float size);

  const std::vector<engine::TextRun>* runs_ = nullptr;
  const engine::IFontMetrics* metrics_ = nullptr;
  float baseSize_ = 0;
  float lineSpacing_ = 1;
  std::vector<Line> lines_;
  std::size_t used_ = 0;
  float width_ = 0;
  float height_ = 0;
};
