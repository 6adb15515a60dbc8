/*
 * Turns a frame of widgets into a list of canvas items, then sends the page what differs from the
 * frame before. Draw starts the walk, which calls back into Paint, PushClip and PopClip; these map
 * local geometry to drawable pixels and append to list_. Replay reads that list and calls the
 * page's script through the EM_JS functions. Walk must set phone_, now_, caretText_ and the bottom
 * entry of clips_ before the callbacks run, since they read them. A picture keeps its index for
 * the renderer's life, so items of two frames can be compared by it.
 */
#include "hosts/web/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <emscripten.h>

#include "engine/assets/Sprite.h"
#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "hosts/web/CanvasFontMetrics.h"

using engine::Color;
using engine::Image;
using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

EM_JS(void, doda_web_canvas_begin, (float x, float y, float w, float h), { DodaWeb.begin(x, y, w, h); });
// The pointer arrives as a byte address; shifting it right by 2 gives the index of a 4-byte float
// in HEAPF32. subarray is a view, not a copy, so its numbers hold only until the buffer behind it
// is refilled.
EM_JS(void, doda_web_canvas_begin_part, (const float* rects, int count), {
  DodaWeb.beginPart(HEAPF32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_JS(void, doda_web_canvas_end, (), { DodaWeb.end(); });
// Address 0 is false in JavaScript, so a plain fill reaches the page as null and not as an empty
// string.
EM_JS(void, doda_web_canvas_quad,
      (const char* picture, float a, float b, float c, float d, float e, float f, float u0, float v0, float u1,
       float v1, float r, float g, float bl, float al),
      { DodaWeb.quad(picture ? UTF8ToString(picture) : null, a, b, c, d, e, f, u0, v0, u1, v1, r, g, bl, al); });
// The length has to go along: a piece is a slice of a longer buffer with no terminator of its own,
// and UTF8ToString would run on into the text after it.
EM_JS(void, doda_web_canvas_text,
      (const char* text, int length, float pixels, int bold, int italic, float a, float b, float c, float d, float e,
       float f, float r, float g, float bl, float al),
      { DodaWeb.text(UTF8ToString(text, length), pixels, bold, italic, a, b, c, d, e, f, r, g, bl, al); });
EM_JS(void, doda_web_canvas_push_clip, (const float* points, int count), {
  DodaWeb.pushClip(HEAPF32.subarray(points >> 2, (points >> 2) + count * 2));
});
EM_JS(void, doda_web_canvas_pop_clip, (), { DodaWeb.popClip(); });
EM_JS(int, doda_web_pictures_loaded, (), { return DodaWeb.picturesLoaded; });
EM_JS(void, doda_web_canvas_camera,
      (float a, float b, float c, float d, float e, float f, float u0, float v0, float u1, float v1, float al),
      { DodaMedia.cameraHole(a, b, c, d, e, f, u0, v0, u1, v1, al); });
EM_JS(int, doda_web_picture_ready, (const char* path), { return DodaWeb.picture(UTF8ToString(path)) ? 1 : 0; });

// The metrics are kept by reference, so they must outlive the renderer.
CanvasRenderer::CanvasRenderer(const CanvasFontMetrics& metrics) : metrics_(metrics) {
  clips_.reserve(8);
}

void CanvasRenderer::Draw(engine::Engine& engine, const PhoneLayout& layout, double now) {
  // The last frame becomes previous_, and the list from two frames ago is emptied and filled
  // again. The swap must come before Clear, or the frame to compare with would be lost.
  std::swap(list_, previous_);
  list_.Clear(layout.phone());
  Walk(engine, layout, now);
  const Rect& p = layout.phone();
  // Changes cuts its rectangles to the new area and so can't account for a phone rectangle that
  // moved or changed size. The first frame also comes this way, as whole_ starts out true.
  if (whole_ || !(previous_.area() == p)) {
    whole_ = false;
    Replay(nullptr);
    return;
  }
  std::vector<Rect> rects = list_.Changes(previous_);
  float area = 0;
  for (const Rect& r : rects) area += r.width * r.height;
  // Rectangles that overlap are counted twice, so the sum can overstate the change. For a phone of
  // 400 by 800 the limit is 160000 square pixels. With no rectangles nothing is sent and the
  // canvas keeps its picture.
  if (area > kWholeShare * p.width * p.height) {
    Replay(nullptr);
  } else if (!rects.empty()) {
    Replay(&rects);
  }
}

void CanvasRenderer::RedrawWhole() { Replay(nullptr); }

void CanvasRenderer::Replay(const std::vector<Rect>* rects) {
  if (rects) {
    rectPoints_.clear();
    for (const Rect& r : *rects) rectPoints_.insert(rectPoints_.end(), {r.x, r.y, r.width, r.height});
    doda_web_canvas_begin_part(rectPoints_.data(), static_cast<int>(rects->size()));
  } else {
    const Rect& p = list_.area();
    doda_web_canvas_begin(p.x, p.y, p.width, p.height);
  }
  // With no rectangles every item passes; otherwise one overlap is enough, since the canvas clip
  // cuts off the rest of the item.
  auto meets = [rects](const Rect& bounds) {
    if (!rects) return true;
    for (const Rect& r : *rects) {
      if (DrawList::Overlaps(r, bounds)) return true;
    }
    return false;
  };
  for (const DrawList::Item& item : list_.items()) {
    const auto& m = item.m;
    const auto& c = item.color;
    switch (item.kind) {
      case DrawList::Kind::Quad:
        if (!meets(item.bounds)) break;
        doda_web_canvas_quad(item.picture >= 0 ? pictures_[item.picture].c_str() : nullptr, m[0], m[1], m[2], m[3],
                             m[4], m[5], item.uv[0], item.uv[1], item.uv[2], item.uv[3], c[0], c[1], c[2], c[3]);
        break;
      case DrawList::Kind::Text: {
        if (!meets(item.bounds)) break;
        std::string_view text = list_.text(item);
        doda_web_canvas_text(text.data(), static_cast<int>(text.size()), item.pixels, item.bold, item.italic, m[0],
                             m[1], m[2], m[3], m[4], m[5], c[0], c[1], c[2], c[3]);
        break;
      }
      case DrawList::Kind::Hole:
        if (!meets(item.bounds)) break;
        doda_web_canvas_camera(m[0], m[1], m[2], m[3], m[4], m[5], item.uv[0], item.uv[1], item.uv[2], item.uv[3], c[3]);
        break;
      // Clips are sent without the bounds test, even when nothing inside them is redrawn, so that
      // pushes and pops stay paired on the canvas.
      case DrawList::Kind::PushClip:
        doda_web_canvas_push_clip(list_.points(item), static_cast<int>(item.length));
        break;
      case DrawList::Kind::PopClip:
        doda_web_canvas_pop_clip();
        break;
    }
  }
  doda_web_canvas_end();
}

int CanvasRenderer::PictureIndex(const std::string& path) {
  // The number is the size of pictures_ before the path is added, which is the slot it then takes.
  // ready_ grows in the same step, so one index serves both vectors.
  auto [it, added] = pictureIndex_.try_emplace(path, static_cast<int>(pictures_.size()));
  if (added) {
    pictures_.push_back(path);
    ready_.push_back(false);
  }
  return it->second;
}

bool CanvasRenderer::PictureReady(int index) {
  // Once a picture is ready the answer is kept and the page is not asked again; until then each
  // call asks.
  if (!ready_[index]) ready_[index] = doda_web_picture_ready(pictures_[index].c_str()) != 0;
  return ready_[index];
}

uint64_t CanvasRenderer::OutsideChanges(double now) const {
  // A picture that has just arrived draws where nothing was before.
  auto signature = static_cast<uint64_t>(doda_web_pictures_loaded()) << 1;
  // The lowest bit is left free for the caret by the shift above. Three loaded pictures give 6, or
  // 7 while the caret shows.
  if (WidgetWalk::CaretText()) signature |= WidgetGeometry::CaretVisible(now) ? 1 : 0;
  return signature;
}

void CanvasRenderer::Walk(engine::Engine& engine, const PhoneLayout& layout, double now) {
  phone_ = &layout;
  now_ = now;
  caretText_ = WidgetWalk::CaretText();
  clips_.clear();
  // The phone's rectangle is the bottom clip, so PushClip has an outer clip to cut against even at
  // the top of the tree.
  clips_.push_back(layout.phone());
  walk_.Run(engine, *this);
}

void CanvasRenderer::Paint(engine::Component& c, const Matrix4x4& world, const Rect& rect) {
  if (auto* image = dynamic_cast<Image*>(&c)) {
    DrawImage(*image, world, rect);
  } else if (auto* raw = dynamic_cast<engine::RawImage*>(&c)) {
    DrawCamera(*raw, world, rect);
  } else if (auto* text = dynamic_cast<engine::Text*>(&c)) {
    DrawText(*text, world, rect, text == caretText_);
  }
}

Vector2 CanvasRenderer::ToDrawable(const Matrix4x4& world, Vector2 local) const {
  Vector3 w = world.MultiplyPoint(Vector3{local.x, local.y, 0});
  return phone_->ScreenToDrawable({w.x, w.y});
}

CanvasRenderer::Affine CanvasRenderer::Map(const Matrix4x4& world, const Rect& q) const {
  // Local y is up, the canvas' down: the quad's top left is the unit square's origin.
  Vector2 p0 = ToDrawable(world, {q.xMin(), q.yMax()});
  // Three corners fix the map, and the fourth follows as that of a parallelogram. Corners at (10,
  // 20), (110, 20) and (10, 70) give {100, 0, 0, 50, 10, 20}: the unit square's x spans 100
  // pixels, its y 50.
  Vector2 p1 = ToDrawable(world, {q.xMax(), q.yMax()});
  Vector2 p3 = ToDrawable(world, {q.xMin(), q.yMin()});
  return {p1.x - p0.x, p1.y - p0.y, p3.x - p0.x, p3.y - p0.y, p0.x, p0.y};
}

void CanvasRenderer::Quad(int picture, const Matrix4x4& world, const Rect& quad, const Rect& uv, const Color& color) {
  // A picture not decoded yet draws nothing, as the canvas would; its arrival is an outside change.
  if (picture >= 0 && !PictureReady(picture)) return;
  Affine m = Map(world, quad);
  list_.AddQuad(picture, {m.a, m.b, m.c, m.d, m.e, m.f}, {uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()},
                {color.r, color.g, color.b, color.a});
}

void CanvasRenderer::DrawImage(const Image& image, const Matrix4x4& world, const Rect& rect) {
  WidgetGeometry::ShapeImage(image, rect, shape_);
  if (shape_.kind == WidgetGeometry::ImageShape::Kind::None) return;
  // An image without a sprite gets -1, which Quad takes as a plain fill and draws without waiting
  // for a picture.
  const int picture = image.sprite() ? PictureIndex(image.sprite()->path) : -1;
  const Color c = image.drawnColor();
  if (shape_.kind == WidgetGeometry::ImageShape::Kind::Quad) {
    Quad(picture, world, shape_.quad, shape_.uv, c);
    return;
  }
  // The pie becomes a clip polygon over the whole picture.
  points_.clear();
  for (Vector2 p : shape_.pie) {
    Vector2 d = ToDrawable(world, p);
    points_.insert(points_.end(), {d.x, d.y});
  }
  // This clip goes to list_ alone and not to clips_, because it is popped again before another
  // widget is painted. The pop must follow even when Quad adds nothing because the picture isn't
  // ready.
  list_.PushClip(points_.data(), static_cast<int>(points_.size() / 2));
  Quad(picture, world, shape_.picture, Rect(0, 0, 1, 1), c);
  list_.PopClip();
}

// The camera's live picture is the page's <video> under the canvas: the canvas is cleared
// where it shows, so that what is drawn over the picture (a frame, a dialog) stays over it.
void CanvasRenderer::DrawCamera(const engine::RawImage& image, const Matrix4x4& world, const Rect& rect) {
  const Color c = image.drawnColor();
  // Until the first camera frame has come (serial 0) no hole is cut, and what was drawn beneath
  // stays visible.
  if (!image.camera || image.camera->frame().serial == 0 || c.a <= 0.002f || rect.width <= 0 || rect.height <= 0) return;
  Affine m = Map(world, rect);
  const Rect& uv = image.uvRect;
  list_.AddHole({m.a, m.b, m.c, m.d, m.e, m.f}, {uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()}, c.a);
}

void CanvasRenderer::DrawText(const engine::Text& text, const Matrix4x4& world, const Rect& rect, bool caret) {
  Color base = text.drawnColor();
  // A focused field goes on even when its text is transparent, as its caret still has to be placed
  // and drawn.
  if (base.a <= 0.002f && !caret) return;
  const auto& runs = text.runs();
  layout_.Build(runs, rect.width, text.wordWrap, text.fontSize, text.lineSpacing, metrics_);
  float sx = WidgetGeometry::AxisScale(world, 0), sy = WidgetGeometry::AxisScale(world, 1);
  // A scale of zero leaves nothing to see, and the division by sx below depends on this return. 2
  // / sx is a local length that the world's scale brings back to 2: with sx at 4 it is 0.5.
  if (sx <= 0 || sy <= 0) return;
  WidgetGeometry::PlaceText(layout_, text.alignment, rect, text.fontSize, metrics_,
                            [this](float size) { return metrics_.Ascent(size); }, 2.0f / sx, placement_);
  for (std::size_t i = 0; i < layout_.lines().size(); ++i) {
    const TextLayout::Line& line = layout_.lines()[i];
    const float x0 = placement_.lines[i].left, baseline = placement_.lines[i].baseline;
    for (const TextLayout::Piece& p : line.pieces) {
      const engine::TextRun& run = runs[p.run];
      std::string_view piece = std::string_view(run.text).substr(p.begin, p.end - p.begin);
      if (piece.empty()) continue;
      // A run's own colour replaces the base colour but still fades with the widget: alpha 0.5 in
      // both gives 0.25.
      Color col = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * base.a) : base;
      // One canvas pixel a drawable pixel along the text's own axes, the origin on its baseline.
      Vector2 o = ToDrawable(world, {x0 + p.x, baseline});
      // ex and ey are the drawable steps for one local unit along the line and one down from it.
      // Their lengths are the pixels per unit on each axis.
      Vector2 ex = ToDrawable(world, {x0 + p.x + 1, baseline}) - o;
      Vector2 ey = ToDrawable(world, {x0 + p.x, baseline - 1}) - o;
      float lx = std::hypot(ex.x, ex.y), ly = std::hypot(ey.x, ey.y);
      if (lx <= 0 || ly <= 0) continue;
      // The axes are cut to length 1 and the scale goes into the font size instead, so glyphs are
      // drawn at their final size. A run of size 20 at 2 pixels per unit is drawn at 40.
      Affine m{ex.x / lx, ex.y / lx, ey.x / ly, ey.y / ly, o.x, o.y};
      float pixels = run.size * ly;
      // Where its glyphs can reach: the measured width give or take a rounding, accents above
      // the ascent, descenders and an italic's lean.
      float width = p.width * lx;
      // At 40 pixels and a width of 100 the box runs from -14 to 117 along the baseline and from
      // -52 to 20 across it. It must not be too small: a partial redraw would leave behind glyph
      // pixels that lie outside it.
      Rect reach(-0.35f * pixels, -1.3f * pixels, width * 1.03f + 0.7f * pixels, 1.8f * pixels);
      list_.AddText(piece, pixels, run.bold, run.italic, {m.a, m.b, m.c, m.d, m.e, m.f}, reach,
                    {col.r, col.g, col.b, col.a});
    }
  }
  // The caret comes after the pieces so that it lies over them, and its alpha is raised to at
  // least 0.8 to show on faint text.
  if (caret && WidgetGeometry::CaretVisible(now_)) {
    Color cc = base;
    cc.a = std::max(cc.a, 0.8f);
    Quad(-1, world, placement_.caret, Rect(0, 0, 1, 1), cc);
  }
}

bool CanvasRenderer::PushClip(const Matrix4x4& world, const Rect& rect) {
  // The clip is the upright box around the four mapped corners, so under a turned node it is
  // larger than the rectangle itself. Rounding outwards keeps pixels that are partly covered.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (Vector2 p : {rect.min(), rect.max(), Vector2{rect.xMin(), rect.yMax()}, Vector2{rect.xMax(), rect.yMin()}}) {
    Vector2 d = ToDrawable(world, p);
    minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
    minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
  }
  const Rect& outer = clips_.back();
  float x0 = std::max(outer.xMin(), std::floor(minX)), y0 = std::max(outer.yMin(), std::floor(minY));
  float x1 = std::min(outer.xMax(), std::ceil(maxX)), y1 = std::min(outer.yMax(), std::ceil(maxY));
  // False means that nothing was pushed, neither on clips_ nor in list_, so no PopClip may follow.
  if (x1 <= x0 || y1 <= y0) return false;
  clips_.emplace_back(x0, y0, x1 - x0, y1 - y0);
  float box[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  list_.PushClip(box, 4);
  return true;
}

// Undoes one PushClip that returned true; one call too many would take away the phone's own clip.
void CanvasRenderer::PopClip() {
  clips_.pop_back();
  list_.PopClip();
}
