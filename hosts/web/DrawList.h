#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Rect.h"

// What one frame draws on the canvas, item by item in drawing order (pictures, plain fills and
// texts, each with its canvas transform, and the clips around them), and where two frames'
// pictures differ. An item's key stands for everything that decides its pixels, the clip
// around it included, and its bounds hold every pixel it can touch (antialiasing too); a pixel
// outside the bounds of every item that came, went or changed its place in the order shows
// the same in both frames, so a redraw clipped to those bounds gives the full redraw's picture.
class DrawList {
 public:
  enum class Kind : uint8_t { Quad, Text, Hole, PushClip, PopClip };
  // A canvas transform: local (x, y) to drawable (a x + c y + e, b x + d y + f).
  using Affine = std::array<float, 6>;
  struct Item {
    Kind kind = Kind::Quad;
    engine::Rect bounds;  // whole drawable pixels; empty for the clips
    uint64_t key = 0;
    Affine m{};
    std::array<float, 4> uv{};     // a quad's part of its picture
    std::array<float, 4> color{};  // r, g, b, a
    int picture = -1;              // a quad's picture (the renderer's number), -1 a plain fill
    float pixels = 0;              // a text's font size
    bool bold = false, italic = false;
    uint32_t begin = 0, length = 0;  // a text's bytes in text(), a clip's points in points()
  };

  // The most rectangles Changes hands back: more are merged into their neighbours.
  static constexpr std::size_t kMaxRects = 6;

  // Starts a new frame, clipped to area (drawable pixels).
  void Clear(const engine::Rect& area);
  // A quad, the unit square through m, of a picture (-1: a plain fill) or part of it (uv).
  void AddQuad(int picture, const Affine& m, const std::array<float, 4>& uv, const std::array<float, 4>& color);
  // A text drawn with its baseline's left end at m's origin; local is the box (x along the
  // baseline, y downwards) its glyphs can cover.
  void AddText(std::string_view text, float pixels, bool bold, bool italic, const Affine& m, const engine::Rect& local,
               const std::array<float, 4>& color);
  // A hole cut through the canvas in the unit square through m (the camera's picture, shown by
  // an element under the canvas, its part uv), alpha its strength.
  void AddHole(const Affine& m, const std::array<float, 4>& uv, float alpha);
  // Narrows the clip to the polygon (drawable pixels, x y pairs).
  void PushClip(const float* points, int count);
  void PopClip();

  const std::vector<Item>& items() const { return items_; }
  std::string_view text(const Item& item) const { return std::string_view(text_).substr(item.begin, item.length); }
  const float* points(const Item& item) const { return points_.data() + item.begin; }
  const engine::Rect& area() const { return area_; }

  // The rectangles (whole drawable pixels, inside area, at most kMaxRects) outside which this
  // frame's picture equals before's; none when they draw the same.
  std::vector<engine::Rect> Changes(const DrawList& before) const;
  // The drawable pixels a local rectangle covers through m, widened by a pixel of
  // antialiasing and rounded out to whole pixels.
  static engine::Rect Bound(const Affine& m, const engine::Rect& local);
  // The part of a and b they share (empty when none).
  static engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b);
  static bool Overlaps(const engine::Rect& a, const engine::Rect& b);

 private:
  struct Clip {
    engine::Rect bounds;
    uint64_t key;
  };

  void Add(Item item, const engine::Rect& local, uint64_t payload);

  engine::Rect area_;
  std::vector<Item> items_;
  std::string text_;
  std::vector<float> points_;
  std::vector<Clip> clips_;
};
