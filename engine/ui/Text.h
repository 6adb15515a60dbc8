#pragma once
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/ui/FontStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IFontMetrics.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/TextRun.h"

namespace engine {

// A text label. With `richText` on, the text may carry the RichText tags. Its preferred size
// comes from the font metrics in use (see SetFontMetrics): the width of its longest line, and
// the height of its lines when wrapped at word boundaries to a width (a word wider than the
// whole line is broken between characters).
class Text : public Graphic, public ILayoutElement {
  DODA_COMPONENT(Text)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  float fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  // False: lines break only at newlines.
  bool wordWrap = true;
  // Multiplies every line's height.
  float lineSpacing = 1;

  // The styled runs of the text (one plain run when rich text is off); re-parsed when the text changes.
  const std::vector<TextRun>& runs() const;
  // The text without its tags.
  std::string plainText() const;
  // The width of the longest line, without wrapping.
  float GetPreferredWidth() const;
  // The height of the text wrapped to `width` (no wrapping when `width` is not positive).
  float GetPreferredHeight(float width) const;
  // The size the text needs inside a box of this width (the height is the box's; text is not shrunk).
  Vector2 GetPreferredValues(float width, float height) const;
  // The number of lines when wrapped to `width`.
  int GetLineCount(float width) const;

  float preferredWidth() const override { return GetPreferredWidth(); }
  // For the rectangle's current width.
  float preferredHeight() const override;
  void Describe(Fields& f) override;

  // The metrics text layout uses; nullptr restores the headless fixed-advance model. The object
  // must outlive its use.
  static void SetFontMetrics(const IFontMetrics* metrics);
  static const IFontMetrics& fontMetrics();

 private:
  struct Measure {
    int lines = 0;
    float width = 0;
    float height = 0;
  };
  Measure Layout(float maxWidth) const;

  std::string text_;

  mutable std::vector<TextRun> runs_;
  mutable std::string parsedText_;
  mutable float parsedSize_ = -1;
  mutable FontStyle parsedStyle_ = FontStyle::Normal;
  mutable bool parsedRich_ = false;
};

}  // namespace engine
