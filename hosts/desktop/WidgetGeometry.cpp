#include "hosts/desktop/WidgetGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/ui/IFontMetrics.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

using engine::Image;
using engine::Rect;
using engine::Vector2;

namespace {


// Where a ray from c in direction (dx, dy) leaves the rectangle (c inside or on its border).
Vector2 Exit(const Rect& r, Vector2 c, float dx, float dy) {
  float t = std::numeric_limits<float>::infinity();
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
  if (!std::isfinite(t) || t < 0) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

// A pie from a centre point: Radial360 turns about the middle from the bottom, right, top or
// left (origin 0..3); Radial180 about the middle of the bottom, left, top or right edge;
// Radial90 about the bottom-left, top-left, top-right or bottom-right corner. The fan passes
// through every corner the sweep crosses, so straight edges stay exact.
void Pie(const Image& image, const Rect& r, std::vector<Vector2>& out) {
  constexpr float pi = std::numbers::pi_v<float>;
  const int origin = std::clamp(image.fillOrigin, 0, 3);
  const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  Vector2 c = r.center();
  float start = 0, sweep = 0;  // start angle of a clockwise sweep, and its size
  switch (image.fillMethod) {
    case Image::FillMethod::Radial90: {
      const float starts[4] = {pi / 2, 0, -pi / 2, pi};
      c = corners[origin];
      start = starts[origin];
      sweep = pi / 2;
      break;
    }
    case Image::FillMethod::Radial180: {
      const Vector2 edges[4] = {{c.x, r.yMin()}, {r.xMin(), c.y}, {c.x, r.yMax()}, {r.xMax(), c.y}};
      const float starts[4] = {pi, pi / 2, 0, -pi / 2};
      c = edges[origin];
      start = starts[origin];
      sweep = pi;
      break;
    }
    default: {
      const float starts[4] = {-pi / 2, 0, pi / 2, pi};
      start = starts[origin];
      sweep = 2 * pi;
    }
  }
  // Clockwise turns towards smaller angles (y is up); counter-clockwise starts at the far end.
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  const float total = sweep * image.fillAmount();

  std::array<float, 6> stops{0, 1};
  std::size_t count = 2;
  for (const Vector2& k : corners) {
    float dx = k.x - c.x, dy = k.y - c.y;
    if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;
    float d = std::fmod((std::atan2(dy, dx) - start) * dir, 2 * pi);
    if (d < 0) d += 2 * pi;
    float t = d / total;
    if (t <= 0 || t >= 1) continue;
    // Kept in order as they come (at most four between the ends).
    std::size_t at = count++;
    for (; at > 0 && stops[at - 1] > t; --at) stops[at] = stops[at - 1];
    stops[at] = t;
  }

  out.clear();
  out.push_back(c);
  for (std::size_t i = 0; i < count; ++i) {
    float angle = start + dir * total * stops[i];
    out.push_back(Exit(r, c, std::cos(angle), std::sin(angle)));
  }
}

}  // namespace

void WidgetGeometry::ShapeImage(const Image& image, const Rect& rect, ImageShape& out) {
  out.kind = ImageShape::Kind::None;
  out.pie.clear();
  if (image.drawnColor().a <= 0.002f || rect.width <= 0 || rect.height <= 0) return;
  Rect r = rect;
  const engine::Sprite* sprite = image.sprite();
  if (sprite && image.preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
    float aspect = sprite->size.x / sprite->size.y;
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r = Rect(r.x + (r.width - w) / 2, r.y, w, r.height);
    } else {
      float h = r.width / aspect;
      r = Rect(r.x, r.y + (r.height - h) / 2, r.width, h);
    }
  }
  out.picture = r;
  auto quad = [&](Rect q, Rect uv) {
    out.kind = ImageShape::Kind::Quad;
    out.quad = q;
    out.uv = uv;
  };
  if (image.type != Image::Type::Filled) {
    quad(r, Rect(0, 0, 1, 1));
    return;
  }
  const float a = std::clamp(image.fillAmount(), 0.0f, 1.0f);
  if (a <= 0) return;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      float w = r.width * a;
      if (image.fillOrigin == 1) {
        quad(Rect(r.xMax() - w, r.y, w, r.height), Rect(1 - a, 0, a, 1));
      } else {
        quad(Rect(r.x, r.y, w, r.height), Rect(0, 0, a, 1));
      }
      break;
    }
    case Image::FillMethod::Vertical: {
      float h = r.height * a;
      if (image.fillOrigin == 1) {
        quad(Rect(r.x, r.yMax() - h, r.width, h), Rect(0, 0, 1, a));
      } else {
        quad(Rect(r.x, r.y, r.width, h), Rect(0, 1 - a, 1, a));
      }
      break;
    }
    default:
      if (a >= 1) {
        quad(r, Rect(0, 0, 1, 1));
      } else {
        out.kind = ImageShape::Kind::Pie;
        Pie(image, r, out.pie);
      }
  }
}

Vector2 WidgetGeometry::PictureUv(const Rect& picture, Vector2 p) {
  return {(p.x - picture.x) / picture.width, 1 - (p.y - picture.y) / picture.height};
}

void WidgetGeometry::PlaceText(const TextLayout& layout, engine::TextAnchor alignment, const Rect& rect,
                               float fontSize, const engine::IFontMetrics& metrics,
                               const std::function<float(float)>& ascent, float caretWidth, TextPlacement& out) {
  const int row = static_cast<int>(alignment) / 3, column = static_cast<int>(alignment) % 3;
  float top = rect.yMax();
  if (row == 1) top = rect.yMax() - (rect.height - layout.height()) / 2;
  if (row == 2) top = rect.yMin() + layout.height();
  float caretX = rect.x, caretTop = top, caretBottom = top - metrics.LineHeight(fontSize);
  out.lines.clear();
  for (const TextLayout::Line& line : layout.lines()) {
    float left = rect.x;
    if (column == 1) left = rect.x + (rect.width - line.width) / 2;
    if (column == 2) left = rect.xMax() - line.width;
    // The line's spacing is shared above and below its font's own height.
    float gap = line.height - metrics.LineHeight(line.size);
    out.lines.push_back({left, top - gap / 2 - ascent(line.size)});
    caretX = left + line.width;
    caretTop = top - gap / 2;
    caretBottom = top - line.height + gap / 2;
    top -= line.height;
  }
  out.caret = Rect(caretX, caretBottom, caretWidth, caretTop - caretBottom);
}

bool WidgetGeometry::CaretVisible(double now) {
  return std::fmod(now, 2 * engine::InputField::kCaretBlink) < engine::InputField::kCaretBlink;
}

float WidgetGeometry::AxisScale(const engine::Matrix4x4& world, int column) {
  return std::hypot(world.m[0][column], world.m[1][column]);
}
