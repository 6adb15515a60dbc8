#pragma once
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "hosts/desktop/PhoneLayout.h"
#include "hosts/desktop/SpriteTextures.h"
#include "hosts/desktop/TextLayout.h"
#include "hosts/desktop/TextTextures.h"
#include "hosts/desktop/WidgetGeometry.h"
#include "hosts/desktop/WidgetWalk.h"

namespace engine {
class Component;
class Engine;
class IFontMetrics;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine
class TtfFonts;

// Draws the engine's widget tree into the phone's screen: top nodes in the order the event
// system hits them (canvas sorting order, then the active scene before the persistent one),
// each subtree parents first and later siblings on top. Images draw their sprite (or a plain
// rectangle) in their colour times tint, with the horizontal, vertical and radial fills;
// texts are laid out as the Text widget measures them and drawn run by run; the children of
// a scroll view's viewport are clipped to it; the focused input field's text shows a blinking
// caret. Every quad goes through the node's world transform, so scaled and turned nodes draw
// as they are hit.
class WidgetRenderer : private WidgetWalk::Painter {
 public:
  WidgetRenderer(SDL_Renderer* renderer, TtfFonts& fonts, const engine::IFontMetrics& metrics);
  ~WidgetRenderer();
  WidgetRenderer(const WidgetRenderer&) = delete;
  WidgetRenderer& operator=(const WidgetRenderer&) = delete;

  // Draws the scenes of engine into layout's phone rectangle; now (seconds) times the caret.
  void Draw(engine::Engine& engine, const PhoneLayout& layout, double now);
  // Drops cached textures not drawn for a while (once per frame, after Draw).
  void EndFrame();

  SpriteTextures& sprites() { return sprites_; }
  TextTextures& texts() { return texts_; }

 private:
  void Paint(engine::Component& component, const engine::Matrix4x4& world, const engine::Rect& rect) override;
  void DrawImage(const engine::Image& image, const engine::Matrix4x4& world, const engine::Rect& rect);
  // A camera's live picture, streamed into a texture of its own when a new one has come.
  void DrawRawImage(engine::RawImage& image, const engine::Matrix4x4& world, const engine::Rect& rect);
  void DrawText(const engine::Text& text, const engine::Matrix4x4& world, const engine::Rect& rect, bool caret);
  // The keyboard focus: a ring around the focused widget's rectangle.
  void DrawFocusRing();
  // Local points to drawable vertices.
  SDL_Vertex Vertex(const engine::Matrix4x4& world, engine::Vector2 local, SDL_Color color, float u, float v) const;
  void DrawQuad(SDL_Texture* texture, const engine::Matrix4x4& world, const engine::Rect& quad, const engine::Rect& uv,
                SDL_Color color);
  // False (nothing pushed) when the rectangle lies outside the current clip.
  bool PushClip(const engine::Matrix4x4& world, const engine::Rect& rect) override;
  void PopClip() override;

  void Walk(engine::Engine& engine, const PhoneLayout& layout, double now);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);

  SDL_Renderer* renderer_;
  TtfFonts& fonts_;
  const engine::IFontMetrics& metrics_;
  SpriteTextures sprites_;
  TextTextures texts_;
  TextLayout layout_;
  const PhoneLayout* phone_ = nullptr;
  double now_ = 0;
  WidgetWalk walk_;
  std::vector<SDL_Rect> clips_;
  const engine::Text* caretText_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  WidgetGeometry::ImageShape shape_;
  WidgetGeometry::TextPlacement placement_;
  SDL_Texture* rawTexture_ = nullptr;
  int rawWidth_ = 0;
  int rawHeight_ = 0;
  uint64_t rawSerial_ = 0;
};
