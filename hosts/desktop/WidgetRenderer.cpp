/*
 * Turns each widget the walk hands over into SDL triangles, clipped to the phone's rectangle. Draw
 * stores the layout and the time, and the walk then calls back into Paint, PushClip and PopClip.
 * Paint picks a drawing method by component type; those take shapes and placements from
 * WidgetGeometry in local points, y up, and Vertex carries them through the world matrix to
 * drawable pixels. The shape, layout, placement and vertex buffers are members reused from one
 * widget to the next, so their contents last only until the next draw.
 */
#include "hosts/desktop/WidgetRenderer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include <SDL2/SDL_ttf.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/TtfFontMetrics.h"
#include "hosts/desktop/TtfFonts.h"

using engine::Color;
using engine::Image;
using engine::Matrix4x4;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// The keyboard focus ring and the selected text's highlight.
constexpr SDL_Color kFocusRing{0x1E, 0x90, 0xFF, 0xE6};
// The low alpha matters: the highlight is drawn after the glyphs and has to let them show through.
constexpr SDL_Color kSelection{0x1E, 0x90, 0xFF, 0x59};
// The ring's width and its gap from the widget, in screen pixels.
constexpr float kRingWidth = 5, kRingGap = 4;

// The focused input field whose text is `text`, or nullptr.
const engine::InputField* FieldOf(const engine::Text& text) {
  // With no event system, no selection or no InputField on the selected node the answer is
  // nullptr. The last test compares addresses, so another text under the same field does not
  // match.
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Node* selected = es ? es->selected() : nullptr;
  auto* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
  return field && field->textComponent.get() == &text ? field : nullptr;
}

}  // namespace

// The renderer, fonts and metrics are borrowed and must outlive this object; the destructor still
// needs the renderer's texture.
WidgetRenderer::WidgetRenderer(SDL_Renderer* renderer, TtfFonts& fonts, const engine::IFontMetrics& metrics)
    : renderer_(renderer), fonts_(fonts), metrics_(metrics), sprites_(renderer), texts_(renderer, fonts) {
  clips_.reserve(8);
  vertices_.reserve(256);
  indices_.reserve(512);
}

WidgetRenderer::~WidgetRenderer() {
  if (rawTexture_) SDL_DestroyTexture(rawTexture_);
}

void WidgetRenderer::Draw(engine::Engine& engine, const PhoneLayout& layout, double now) {
  // SDL uses the renderer's blend mode for geometry without a texture, so plain images, the
  // highlight, the caret and the focus ring need this for their alpha.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Walk(engine, layout, now);
}

void WidgetRenderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                              int indexCount) {
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

void WidgetRenderer::Walk(engine::Engine& engine, const PhoneLayout& layout, double now) {
  // Vertex and PushClip read the layout through this pointer, so it has to be set before the walk
  // starts.
  phone_ = &layout;
  now_ = now;

  caretText_ = WidgetWalk::CaretText();
  const Rect& phone = layout.phone();
  // The phone's rectangle is the bottom entry of the clip stack. PushClip and PopClip both read
  // clips_.back(), so it has to stay there for the whole walk.
  clips_.clear();
  clips_.push_back(SDL_Rect{static_cast<int>(phone.x), static_cast<int>(phone.y), static_cast<int>(phone.width),
                            static_cast<int>(phone.height)});
  SDL_RenderSetClipRect(renderer_, &clips_.back());
  walk_.Run(engine, *this);
  // Drawn after the walk, so the ring lies on top of the widgets and is not hidden by later
  // siblings.
  DrawFocusRing();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void WidgetRenderer::EndFrame() {
  sprites_.EndFrame();
  texts_.EndFrame();
}

void WidgetRenderer::Paint(engine::Component& c, const Matrix4x4& world, const Rect& rect) {
  if (auto* image = dynamic_cast<Image*>(&c)) {
    DrawImage(*image, world, rect);
  } else if (auto* raw = dynamic_cast<engine::RawImage*>(&c)) {
    DrawRawImage(*raw, world, rect);
  } else if (auto* text = dynamic_cast<engine::Text*>(&c)) {
    DrawText(*text, world, rect, text == caretText_);
  }
}

// Local points have no depth, so z is 0; the layout then maps the screen point to the drawable. u
// and v pass through unchanged.
SDL_Vertex WidgetRenderer::Vertex(const Matrix4x4& world, Vector2 local, SDL_Color color, float u, float v) const {
  Vector3 w = world.MultiplyPoint(Vector3{local.x, local.y, 0});
  Vector2 d = phone_->ScreenToDrawable({w.x, w.y});
  return SDL_Vertex{SDL_FPoint{d.x, d.y}, color, SDL_FPoint{u, v}};
}

void WidgetRenderer::DrawQuad(SDL_Texture* texture, const Matrix4x4& world, const Rect& q, const Rect& uv,
                              SDL_Color color) {
  // uv: u from uv.x to uv.xMax left to right, v from uv.y (top) to uv.yMax (bottom).
  SDL_Vertex v[4] = {
      Vertex(world, {q.xMin(), q.yMax()}, color, uv.xMin(), uv.yMin()),
      Vertex(world, {q.xMax(), q.yMax()}, color, uv.xMax(), uv.yMin()),
      Vertex(world, {q.xMax(), q.yMin()}, color, uv.xMax(), uv.yMax()),
      Vertex(world, {q.xMin(), q.yMin()}, color, uv.xMin(), uv.yMax()),
  };
  // Two triangles share the diagonal from corner 0 (top left) to corner 2 (bottom right), which
  // matches the corner order above.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  Geometry(texture, v, 4, kIndices, 6);
}

void WidgetRenderer::DrawRawImage(engine::RawImage& image, const Matrix4x4& world, const Rect& rect) {
  Color c = image.drawnColor();
  if (!image.camera || c.a <= 0.002f || rect.width <= 0 || rect.height <= 0) return;
  engine::CameraFrame frame = image.camera->frame();
  if (!frame.rgba) return;
  // Uploads only when the frame's serial has changed. The null test covers the first frame, whose
  // serial could equal the initial 0, and tries again after a failed creation.
  if (frame.serial != rawSerial_ || !rawTexture_) {
    // A texture's size is fixed when it is created, so a frame of another size needs a new one.
    if (!rawTexture_ || rawWidth_ != frame.width || rawHeight_ != frame.height) {
      if (rawTexture_) SDL_DestroyTexture(rawTexture_);
      rawTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                      frame.height);
      rawWidth_ = frame.width;
      rawHeight_ = frame.height;
    }
    if (!rawTexture_) return;
    // The pitch is in bytes: four per RGBA pixel, so a frame 640 wide has rows of 2560 bytes.
    SDL_UpdateTexture(rawTexture_, nullptr, frame.rgba, frame.width * 4);
    rawSerial_ = frame.serial;
  }
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  DrawQuad(rawTexture_, world, rect, image.uvRect, SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
}

void WidgetRenderer::DrawImage(const Image& image, const Matrix4x4& world, const Rect& rect) {
  WidgetGeometry::ShapeImage(image, rect, shape_);
  if (shape_.kind == WidgetGeometry::ImageShape::Kind::None) return;
  const Rect& r = shape_.picture;
  SDL_Texture* texture = nullptr;
  if (image.sprite()) {
    // Asks for the sprite at the size it will cover after scaling: a picture 100 points wide under
    // a scale of 1.5 is requested at 150. An image without a sprite keeps a null texture and is
    // filled with its colour.
    texture = sprites_.Get(*image.sprite(), r.width * WidgetGeometry::AxisScale(world, 0),
                           r.height * WidgetGeometry::AxisScale(world, 1));
    if (!texture) return;
  }
  SDL_Color color = ToSdl(image.drawnColor());
  if (shape_.kind == WidgetGeometry::ImageShape::Kind::Quad) {
    DrawQuad(texture, world, shape_.quad, shape_.uv, color);
    return;
  }
  vertices_.clear();
  indices_.clear();
  for (Vector2 p : shape_.pie) {
    Vector2 uv = WidgetGeometry::PictureUv(r, p);
    vertices_.push_back(Vertex(world, p, color, uv.x, uv.y));
  }
  // Vertex 0 is the centre, and each triangle joins it to two neighbouring rim points. A centre
  // with four rim points gives (0,1,2), (0,2,3) and (0,3,4); fewer than three vertices give none.
  for (int i = 1; i + 1 < static_cast<int>(vertices_.size()); ++i) {
    indices_.push_back(0);
    indices_.push_back(i);
    indices_.push_back(i + 1);
  }
  Geometry(texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
           static_cast<int>(indices_.size()));
}

void WidgetRenderer::DrawText(const engine::Text& text, const Matrix4x4& world, const Rect& rect, bool caret) {
  Color base = text.drawnColor();
  // An invisible text is skipped before the costly layout, unless it carries the caret, which is
  // drawn even when the text is transparent.
  if (base.a <= 0.002f && !caret) return;
  const auto& runs = text.runs();
  layout_.Build(runs, rect.width, text.wordWrap, text.fontSize, text.lineSpacing, metrics_);
  float sx = WidgetGeometry::AxisScale(world, 0), sy = WidgetGeometry::AxisScale(world, 1);
  // Everything below divides by these scales, so a node squashed to zero has to leave here.
  if (sx <= 0 || sy <= 0) return;

  TTF_Font* reference = fonts_.Get(TtfFontMetrics::kReferencePixels, false, false);
  // Scales the ascent of one reference font to any size, so no font is opened per size. Without
  // that font it falls back to 0.8 of the size: 16 for size 20.
  auto ascent = [&](float size) {
    return reference ? static_cast<float>(TTF_FontAscent(reference)) * size / TtfFontMetrics::kReferencePixels
                     : 0.8f * size;
  };
  // Dividing by sx keeps the caret 2 pixels wide whatever the node's scale.
  WidgetGeometry::PlaceText(layout_, text.alignment, rect, text.fontSize, metrics_, ascent, 2.0f / sx, placement_);
  for (std::size_t i = 0; i < layout_.lines().size(); ++i) {
    const TextLayout::Line& line = layout_.lines()[i];
    const WidgetGeometry::TextPlacement::Line& at = placement_.lines[i];
    for (const TextLayout::Piece& p : line.pieces) {
      const engine::TextRun& run = runs[p.run];
      std::string_view piece = std::string_view(run.text).substr(p.begin, p.end - p.begin);
      // Glyphs are rendered at their final size: size 20 under a scale of 1.5 asks for 30 pixels.
      // The minimum of 1 keeps tiny text from asking for size 0.
      int pixels = std::max(1, static_cast<int>(std::lround(run.size * sy)));
      TextTextures::Rendered r = texts_.Get(piece, pixels, run.bold, run.italic);
      if (!r.texture) continue;
      // A run's own colour still fades with the widget: alpha 0.5 in a text of alpha 0.5 draws at
      // 0.25.
      Color col = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * base.a) : base;
      // The piece's own ascent sits on the line's baseline; its texture keeps its pixel size.
      float pieceTop = at.baseline + ascent(run.size) + r.raise / sy;
      Rect q(at.left + p.x, pieceTop - r.height / sy, r.width / sx, r.height / sy);
      DrawQuad(r.texture, world, q, Rect(0, 0, 1, 1), ToSdl(col));
    }
  }
  const engine::InputField* field = caret ? FieldOf(text) : nullptr;
  bool masked = field && (field->contentType == engine::InputField::ContentType::Password ||
                          field->contentType == engine::InputField::ContentType::Pin);
  if (field && !masked && field->allSelected() && !layout_.lines().empty()) {
    // The placed caret marks the end of the last line, so the highlight runs back from it by the
    // line's width: a caret at x 120 and a width of 80 cover 40 to 120.
    Rect all = placement_.caret;
    float width = layout_.lines().back().width;
    all.x -= width;
    all.width = width;
    DrawQuad(nullptr, world, all, Rect(0, 0, 1, 1), kSelection);
  } else if (field && !masked && field->caret() < field->text().size()) {
    // The caret stands before the text after it (one line: the field's text does not wrap).
    placement_.caret.x -= metrics_.Width(std::string_view(field->text()).substr(field->caret()), text.fontSize, false, false);
  }
  if (caret && WidgetGeometry::CaretVisible(now_)) {
    Color cc = base;
    // Keeps the caret readable on faint text by raising its alpha to at least 0.8.
    cc.a = std::max(cc.a, 0.8f);
    DrawQuad(nullptr, world, placement_.caret, Rect(0, 0, 1, 1), ToSdl(cc));
  }
}

void WidgetRenderer::DrawFocusRing() {
  engine::EventSystem* es = engine::EventSystem::current();
  engine::Node* focused = es ? es->keyboard().focused() : nullptr;
  if (!focused) return;
  Matrix4x4 world = engine::RectTransform::LocalToWorld(*focused);
  Rect r = engine::RectTransform::GetRect(*focused);
  float sx = WidgetGeometry::AxisScale(world, 0), sy = WidgetGeometry::AxisScale(world, 1);
  if (sx <= 0 || sy <= 0) return;
  // Converts pixels to local points, so the ring looks equally thick at any scale: at scale 2 the
  // gap is 2 points and the width 2.5, which makes a widget 100 wide an outer ring of 109.
  float gx = kRingGap / sx, gy = kRingGap / sy, wx = kRingWidth / sx, wy = kRingWidth / sy;
  Rect outer(r.x - gx - wx, r.y - gy - wy, r.width + 2 * (gx + wx), r.height + 2 * (gy + wy));
  DrawQuad(nullptr, world, Rect(outer.x, outer.yMax() - wy, outer.width, wy), Rect(0, 0, 1, 1), kFocusRing);
  DrawQuad(nullptr, world, Rect(outer.x, outer.y, outer.width, wy), Rect(0, 0, 1, 1), kFocusRing);
  // The side strips stop short of the top and bottom ones; overlapping corners would blend the
  // translucent colour twice.
  DrawQuad(nullptr, world, Rect(outer.x, outer.y + wy, wx, outer.height - 2 * wy), Rect(0, 0, 1, 1), kFocusRing);
  DrawQuad(nullptr, world, Rect(outer.xMax() - wx, outer.y + wy, wx, outer.height - 2 * wy), Rect(0, 0, 1, 1),
           kFocusRing);
}

bool WidgetRenderer::PushClip(const Matrix4x4& world, const Rect& rect) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  // All four corners are needed because a turned node can have its extremes at any of them. SDL
  // clips to upright rectangles, so a turned viewport is clipped to its bounding box.
  for (Vector2 p : {rect.min(), rect.max(), Vector2{rect.xMin(), rect.yMax()}, Vector2{rect.xMax(), rect.yMin()}}) {
    Vector3 w = world.MultiplyPoint(Vector3{p.x, p.y, 0});
    Vector2 d = phone_->ScreenToDrawable({w.x, w.y});
    minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
    minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
  }
  // Rounds outwards to keep partly covered pixels: 10.3 to 20.2 becomes x 10, width 11.
  SDL_Rect mine{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                static_cast<int>(std::ceil(maxX) - std::floor(minX)), static_cast<int>(std::ceil(maxY) - std::floor(minY))};
  SDL_Rect both{};
  // Intersecting with the current clip means a nested viewport can only narrow it.
  if (!SDL_IntersectRect(&clips_.back(), &mine, &both)) return false;
  clips_.push_back(both);
  SDL_RenderSetClipRect(renderer_, &clips_.back());
  return true;
}

void WidgetRenderer::PopClip() {
  // Call this only after a PushClip that returned true; otherwise it removes an outer clip.
  clips_.pop_back();
  SDL_RenderSetClipRect(renderer_, &clips_.back());
}
