#pragma once
#include <functional>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/TextAnchor.h"
#include "hosts/desktop/TextLayout.h"

namespace engine {
class IFontMetrics;
class Image;
}  // namespace engine

// Where the parts of a widget go in its rectangle, in the node's local points (y up), for the
// renderers to draw with their own primitives (SDL geometry on the desktop, the 2D canvas on
// the web): an image's picture rectangle, fill quad or pie; a text's lines and caret.
class WidgetGeometry {
 public:
  // What an image draws: nothing, one quad of its picture, or a pie (a fan over the picture).
  struct ImageShape {
    enum class Kind { None, Quad, Pie };
    Kind kind = Kind::None;
    // The rectangle the whole picture fills (the image's own, or centred at the sprite's aspect).
    engine::Rect picture;
    // Kind::Quad: the part drawn, and its part of the picture (u rightwards, v downwards, 0..1).
    engine::Rect quad;
    engine::Rect uv;
    // Kind::Pie: the fan's centre, then its rim points in order along the sweep.
    std::vector<engine::Vector2> pie;
  };

  // Where a laid-out text's lines start and where its caret goes.
  struct TextPlacement {
    struct Line {
      float left = 0;      // x of the line's first piece
      float baseline = 0;  // y of the line's baseline
    };
    std::vector<Line> lines;  // one per line of the layout
    engine::Rect caret;       // after the last line's end, as tall as its font
  };

  // The shape of an image in rect: its colour, preserve-aspect and fill.
  static void ShapeImage(const engine::Image& image, const engine::Rect& rect, ImageShape& out);
  // A point of picture rect's as a picture coordinate (u rightwards, v downwards).
  static engine::Vector2 PictureUv(const engine::Rect& picture, engine::Vector2 point);

  // The lines of layout placed in rect by alignment; ascent(size) is the font's ascent at a
  // size (each renderer has its own font), caretWidth the caret's width in local points.
  static void PlaceText(const TextLayout& layout, engine::TextAnchor alignment, const engine::Rect& rect,
                        float fontSize, const engine::IFontMetrics& metrics, const std::function<float(float)>& ascent,
                        float caretWidth, TextPlacement& out);
  // Whether the blinking caret shows at now (seconds).
  static bool CaretVisible(double now);

  // How much world stretches its local x (column 0) or y (column 1) axis.
  static float AxisScale(const engine::Matrix4x4& world, int column);
};
