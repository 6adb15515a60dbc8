#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "hosts/desktop/PhoneLayout.h"
#include "hosts/desktop/TextLayout.h"
#include "hosts/desktop/WidgetGeometry.h"
#include "hosts/desktop/WidgetWalk.h"
#include "hosts/web/DrawList.h"

namespace engine {
struct Color;
class Component;
class Engine;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine
class CanvasFontMetrics;

// Draws the engine's widget tree into the page's 2D canvas as the desktop draws it: top nodes
// in the order the event system hits them, each subtree parents first; images draw their
// picture (or a plain rectangle) in their colour times tint with the horizontal, vertical and
// radial fills; texts laid out as the Text widget measures them, run by run; scroll views
// clip their content; the focused input field shows a blinking caret. Every quad goes through
// the node's world transform (a canvas transform), so scaled and turned nodes draw as they
// are hit. Pictures are the browser's own (SVG drawn as vectors), loaded once on first use.
// A frame is first written down (DrawList), then drawn only where it differs from the frame
// before: the canvas is clipped to those few rectangles and only the items meeting them are
// drawn again; the whole canvas is drawn after a resize, first, and when the change covers
// most of the phone.
class CanvasRenderer : private WidgetWalk::Painter {
 public:
  // Above this share of the phone's area a change is drawn as a whole frame.
  static constexpr float kWholeShare = 0.5f;

  explicit CanvasRenderer(const CanvasFontMetrics& metrics);

  // Draws the scenes of engine into layout's phone rectangle; now (seconds) times the caret.
  void Draw(engine::Engine& engine, const PhoneLayout& layout, double now);
  // The next Draw draws the whole canvas (its size or the phone's place changed).
  void DrawWholeNext() { whole_ = true; }
  // Draws the last frame again over the whole canvas (the tests compare it with what the
  // partial drawing left).
  void RedrawWhole();
  // What changes the picture besides the widgets' own change marks (pictures the browser has
  // loaded since, the caret's blink): the host draws again when it differs.
  uint64_t OutsideChanges(double now) const;

 private:
  // A local rectangle's affine map to drawable pixels: the unit square to the quad.
  struct Affine {
    float a, b, c, d, e, f;
  };

  void Walk(engine::Engine& engine, const PhoneLayout& layout, double now);
  // Sends the frame's items to the canvas: all of them, or those meeting rects inside a clip.
  void Replay(const std::vector<engine::Rect>* rects);
  // The picture's number in pictures_.
  int PictureIndex(const std::string& path);
  // False while the browser has not decoded the picture (asking starts its decoding).
  bool PictureReady(int index);
  void Paint(engine::Component& component, const engine::Matrix4x4& world, const engine::Rect& rect) override;
  void DrawImage(const engine::Image& image, const engine::Matrix4x4& world, const engine::Rect& rect);
  void DrawCamera(const engine::RawImage& image, const engine::Matrix4x4& world, const engine::Rect& rect);
  void DrawText(const engine::Text& text, const engine::Matrix4x4& world, const engine::Rect& rect, bool caret);
  engine::Vector2 ToDrawable(const engine::Matrix4x4& world, engine::Vector2 local) const;
  Affine Map(const engine::Matrix4x4& world, const engine::Rect& quad) const;
  // A quad of a picture (-1: a plain fill); uv in the picture's unit square, v downwards.
  void Quad(int picture, const engine::Matrix4x4& world, const engine::Rect& quad,
            const engine::Rect& uv, const engine::Color& color);
  bool PushClip(const engine::Matrix4x4& world, const engine::Rect& rect) override;
  void PopClip() override;

  const CanvasFontMetrics& metrics_;
  TextLayout layout_;
  const PhoneLayout* phone_ = nullptr;
  double now_ = 0;
  WidgetWalk walk_;
  std::vector<engine::Rect> clips_;
  const engine::Text* caretText_ = nullptr;
  std::vector<float> points_;
  WidgetGeometry::ImageShape shape_;
  WidgetGeometry::TextPlacement placement_;
  DrawList list_, previous_;
  bool whole_ = true;
  std::vector<std::string> pictures_;
  std::vector<bool> ready_;
  std::unordered_map<std::string, int> pictureIndex_;
  std::vector<float> rectPoints_;
};
