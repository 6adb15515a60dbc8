#include "hosts/desktop/WidgetRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include <SDL2/SDL_ttf.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/TtfFontMetrics.h"
#include "hosts/desktop/TtfFonts.h"

using engine::Color;
using engine::Image;
using engine::Matrix4x4;
using engine::Node;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

float ColumnLength(const Matrix4x4& m, int c) { return std::hypot(m.m[0][c], m.m[1][c]); }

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

}  // namespace

WidgetRenderer::WidgetRenderer(SDL_Renderer* renderer, TtfFonts& fonts, const engine::IFontMetrics& metrics)
    : renderer_(renderer), fonts_(fonts), metrics_(metrics), sprites_(renderer), texts_(renderer, fonts) {
  tops_.reserve(16);
  clips_.reserve(8);
  vertices_.reserve(256);
  indices_.reserve(512);
}

WidgetRenderer::~WidgetRenderer() {
  if (rawTexture_) SDL_DestroyTexture(rawTexture_);
}

void WidgetRenderer::Draw(engine::Engine& engine, const PhoneLayout& layout, double now) {
  hashOnly_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  Walk(engine, layout, now);
}

uint64_t WidgetRenderer::Signature(engine::Engine& engine, const PhoneLayout& layout, double now) {
  hashOnly_ = true;
  hash_ = 1469598103934665603ull;
  Walk(engine, layout, now);
  hashOnly_ = false;
  return hash_;
}

void WidgetRenderer::Mix(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void WidgetRenderer::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                              int indexCount) {
  if (hashOnly_) {
    Mix(&texture, sizeof texture);
    Mix(vertices, sizeof(SDL_Vertex) * count);
    Mix(indices, sizeof(int) * indexCount);
    return;
  }
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
}

void WidgetRenderer::Walk(engine::Engine& engine, const PhoneLayout& layout, double now) {
  phone_ = &layout;
  now_ = now;

  caretText_ = nullptr;
  if (engine::EventSystem* es = engine::EventSystem::current()) {
    if (Node* sel = es->selected()) {
      if (auto* field = sel->GetComponent<engine::InputField>(); field && field->isFocused()) {
        caretText_ = field->textComponent.get();
      }
    }
  }

  tops_.clear();
  int index = 0;
  for (engine::Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
    Node& root = s->root();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      Node* top = root.child(i);
      if (!top->activeInHierarchy()) continue;
      auto* canvas = top->GetComponent<engine::Canvas>();
      Top t{canvas && canvas->isActiveAndEnabled() ? canvas->sortingOrder : 0, index++, top};
      auto at = std::upper_bound(tops_.begin(), tops_.end(), t, [](const Top& a, const Top& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
      });
      tops_.insert(at, t);
    }
  }

  const Rect& phone = layout.phone();
  clips_.clear();
  clips_.push_back(SDL_Rect{static_cast<int>(phone.x), static_cast<int>(phone.y), static_cast<int>(phone.width),
                            static_cast<int>(phone.height)});
  if (!hashOnly_) SDL_RenderSetClipRect(renderer_, &clips_.back());
  viewports_.clear();
  Vector2 screen = engine::RectTransform::screenSize();
  Rect rootRect(0, 0, screen.x, screen.y);
  for (const Top& t : tops_) DrawNode(*t.node, Matrix4x4::identity(), rootRect);
  if (!hashOnly_) SDL_RenderSetClipRect(renderer_, nullptr);
}

void WidgetRenderer::EndFrame() {
  sprites_.EndFrame();
  texts_.EndFrame();
}

void WidgetRenderer::DrawNode(Node& node, const Matrix4x4& parentWorld, const Rect& parentRect) {
  if (!node.activeSelf()) return;
  const engine::RectTransform& rt = std::as_const(node).rect();
  Rect rect = rt.RectIn(parentRect);
  Matrix4x4 world = parentWorld * rt.LocalMatrixIn(parentRect);

  bool clips = false;
  for (std::size_t i = 0; i < node.componentCount(); ++i) {
    engine::Component* c = node.component(i);
    if (!c->isActiveAndEnabled()) continue;
    if (auto* image = dynamic_cast<Image*>(c)) {
      DrawImage(*image, world, rect);
    } else if (auto* raw = dynamic_cast<engine::RawImage*>(c)) {
      DrawRawImage(*raw, world, rect);
    } else if (auto* text = dynamic_cast<engine::Text*>(c)) {
      DrawText(*text, world, rect, text == caretText_);
    } else if (auto* scroll = dynamic_cast<engine::ScrollRect*>(c)) {
      viewports_.push_back(&scroll->viewRect());
    }
  }
  if (std::find(viewports_.begin(), viewports_.end(), &node) != viewports_.end()) {
    // A viewport outside the current clip shows none of its content.
    if (!PushClip(world, rect)) return;
    clips = true;
  }
  for (std::size_t i = 0; i < node.childCount(); ++i) DrawNode(*node.child(i), world, rect);
  if (clips) PopClip();
}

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
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  Geometry(texture, v, 4, kIndices, 6);
}

void WidgetRenderer::DrawRawImage(engine::RawImage& image, const Matrix4x4& world, const Rect& rect) {
  Color c = image.drawnColor();
  if (!image.camera || c.a <= 0.002f || rect.width <= 0 || rect.height <= 0) return;
  engine::CameraFrame frame = image.camera->frame();
  if (!frame.rgba) return;
  if (hashOnly_) {
    // A new camera picture is a change on screen.
    Mix(&frame.serial, sizeof frame.serial);
    Mix(&image.uvRect, sizeof image.uvRect);
  } else if (frame.serial != rawSerial_ || !rawTexture_) {
    if (!rawTexture_ || rawWidth_ != frame.width || rawHeight_ != frame.height) {
      if (rawTexture_) SDL_DestroyTexture(rawTexture_);
      rawTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                      frame.height);
      rawWidth_ = frame.width;
      rawHeight_ = frame.height;
    }
    if (!rawTexture_) return;
    SDL_UpdateTexture(rawTexture_, nullptr, frame.rgba, frame.width * 4);
    rawSerial_ = frame.serial;
  }
  auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  DrawQuad(rawTexture_, world, rect, image.uvRect, SDL_Color{byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
}

void WidgetRenderer::DrawImage(const Image& image, const Matrix4x4& world, const Rect& rect) {
  Color c = image.drawnColor();
  if (c.a <= 0.002f || rect.width <= 0 || rect.height <= 0) return;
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
  SDL_Texture* texture = nullptr;
  if (sprite) {
    texture = sprites_.Get(*sprite, r.width * ColumnLength(world, 0), r.height * ColumnLength(world, 1));
    if (!texture) return;
  }
  SDL_Color color = ToSdl(c);
  if (image.type != Image::Type::Filled) {
    DrawQuad(texture, world, r, Rect(0, 0, 1, 1), color);
    return;
  }
  float a = std::clamp(image.fillAmount(), 0.0f, 1.0f);
  if (a <= 0) return;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      float w = r.width * a;
      if (image.fillOrigin == 1) {
        DrawQuad(texture, world, Rect(r.xMax() - w, r.y, w, r.height), Rect(1 - a, 0, a, 1), color);
      } else {
        DrawQuad(texture, world, Rect(r.x, r.y, w, r.height), Rect(0, 0, a, 1), color);
      }
      break;
    }
    case Image::FillMethod::Vertical: {
      float h = r.height * a;
      if (image.fillOrigin == 1) {
        DrawQuad(texture, world, Rect(r.x, r.yMax() - h, r.width, h), Rect(0, 0, 1, a), color);
      } else {
        DrawQuad(texture, world, Rect(r.x, r.y, r.width, h), Rect(0, 1 - a, 1, a), color);
      }
      break;
    }
    default:
      if (a >= 1) {
        DrawQuad(texture, world, r, Rect(0, 0, 1, 1), color);
      } else {
        DrawRadial(texture, image, world, r, color);
      }
  }
}

// A pie from a centre point: Radial360 turns about the middle from the bottom, right, top or
// left (origin 0..3); Radial180 about the middle of the bottom, left, top or right edge;
// Radial90 about the bottom-left, top-left, top-right or bottom-right corner. The fan passes
// through every corner the sweep crosses, so straight edges stay exact.
void WidgetRenderer::DrawRadial(SDL_Texture* texture, const Image& image, const Matrix4x4& world, const Rect& r,
                                SDL_Color color) {
  constexpr float pi = std::numbers::pi_v<float>;
  int origin = std::clamp(image.fillOrigin, 0, 3);
  Vector2 c = r.center();
  float start = 0, sweep = 0;  // start angle of a clockwise sweep, and its size
  switch (image.fillMethod) {
    case Image::FillMethod::Radial90: {
      const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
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
  float amount = image.fillAmount();
  // Clockwise turns towards smaller angles (y is up); counter-clockwise starts at the far end.
  float dir = -1;
  if (!image.fillClockwise) dir = 1;
  float total = sweep * amount;

  stops_.clear();
  stops_.push_back(0);
  stops_.push_back(1);
  const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  for (const Vector2& k : corners) {
    float dx = k.x - c.x, dy = k.y - c.y;
    if (std::abs(dx) < 1e-4f && std::abs(dy) < 1e-4f) continue;
    float d = (std::atan2(dy, dx) - start) * dir;
    d = std::fmod(d, 2 * pi);
    if (d < 0) d += 2 * pi;
    float t = d / total;
    if (t > 0 && t < 1) stops_.push_back(t);
  }
  std::sort(stops_.begin(), stops_.end());

  vertices_.clear();
  indices_.clear();
  auto uv = [&](Vector2 p) { return SDL_FPoint{(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}; };
  SDL_FPoint cuv = uv(c);
  vertices_.push_back(Vertex(world, c, color, cuv.x, cuv.y));
  for (float t : stops_) {
    float angle = start + dir * total * t;
    Vector2 p = Exit(r, c, std::cos(angle), std::sin(angle));
    SDL_FPoint puv = uv(p);
    vertices_.push_back(Vertex(world, p, color, puv.x, puv.y));
  }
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
  if (base.a <= 0.002f && !caret) return;
  const auto& runs = text.runs();
  layout_.Build(runs, rect.width, text.wordWrap, text.fontSize, text.lineSpacing, metrics_);
  float sx = ColumnLength(world, 0), sy = ColumnLength(world, 1);
  if (sx <= 0 || sy <= 0) return;

  int row = static_cast<int>(text.alignment) / 3, column = static_cast<int>(text.alignment) % 3;
  float top = rect.yMax();
  if (row == 1) top = rect.yMax() - (rect.height - layout_.height()) / 2;
  if (row == 2) top = rect.yMin() + layout_.height();

  TTF_Font* reference = fonts_.Get(TtfFontMetrics::kReferencePixels, false, false);
  auto ascent = [&](float size) {
    return reference ? static_cast<float>(TTF_FontAscent(reference)) * size / TtfFontMetrics::kReferencePixels
                     : 0.8f * size;
  };
  float caretX = rect.x, caretTop = top, caretBottom = top - metrics_.LineHeight(text.fontSize);
  for (const TextLayout::Line& line : layout_.lines()) {
    float x0 = rect.x;
    if (column == 1) x0 = rect.x + (rect.width - line.width) / 2;
    if (column == 2) x0 = rect.xMax() - line.width;
    float gap = line.height - metrics_.LineHeight(line.size);
    float baseline = top - gap / 2 - ascent(line.size);
    for (const TextLayout::Piece& p : line.pieces) {
      const engine::TextRun& run = runs[p.run];
      std::string_view piece = std::string_view(run.text).substr(p.begin, p.end - p.begin);
      int pixels = std::max(1, static_cast<int>(std::lround(run.size * sy)));
      TextTextures::Rendered r = texts_.Get(piece, pixels, run.bold, run.italic);
      if (!r.texture) continue;
      Color col = run.hasColor ? Color(run.color.r, run.color.g, run.color.b, run.color.a * base.a) : base;
      // The piece's own ascent sits on the line's baseline; its texture keeps its pixel size.
      float pieceTop = baseline + ascent(run.size) + r.raise / sy;
      Rect q(x0 + p.x, pieceTop - r.height / sy, r.width / sx, r.height / sy);
      DrawQuad(r.texture, world, q, Rect(0, 0, 1, 1), ToSdl(col));
    }
    caretX = x0 + line.width;
    caretTop = top - gap / 2;
    caretBottom = top - line.height + gap / 2;
    top -= line.height;
  }
  if (caret && std::fmod(now_, 2 * engine::InputField::kCaretBlink) < engine::InputField::kCaretBlink) {
    Color cc = base;
    cc.a = std::max(cc.a, 0.8f);
    float w = std::max(1.0f / sx, 2.0f / sx);
    DrawQuad(nullptr, world, Rect(caretX, caretBottom, w, caretTop - caretBottom), Rect(0, 0, 1, 1), ToSdl(cc));
  }
}

bool WidgetRenderer::PushClip(const Matrix4x4& world, const Rect& rect) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (Vector2 p : {rect.min(), rect.max(), Vector2{rect.xMin(), rect.yMax()}, Vector2{rect.xMax(), rect.yMin()}}) {
    Vector3 w = world.MultiplyPoint(Vector3{p.x, p.y, 0});
    Vector2 d = phone_->ScreenToDrawable({w.x, w.y});
    minX = std::min(minX, d.x), maxX = std::max(maxX, d.x);
    minY = std::min(minY, d.y), maxY = std::max(maxY, d.y);
  }
  SDL_Rect mine{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)),
                static_cast<int>(std::ceil(maxX) - std::floor(minX)), static_cast<int>(std::ceil(maxY) - std::floor(minY))};
  SDL_Rect both{};
  if (!SDL_IntersectRect(&clips_.back(), &mine, &both)) return false;
  clips_.push_back(both);
  if (hashOnly_) {
    Mix(&both, sizeof both);
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
  return true;
}

void WidgetRenderer::PopClip() {
  clips_.pop_back();
  if (hashOnly_) {
    Mix(&clips_.back(), sizeof(SDL_Rect));
  } else {
    SDL_RenderSetClipRect(renderer_, &clips_.back());
  }
}
