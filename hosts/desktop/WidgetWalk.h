#pragma once
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"

namespace engine {
class Component;
class Engine;
class Node;
class Text;
}  // namespace engine

// The drawing order of the scenes' widgets, one for every renderer: top nodes in the order the
// event system hits them (canvas sorting order, then the active scene before the persistent
// one), each subtree parents first and later siblings on top, every component with its node's
// world matrix and rectangle; the children of a scroll view's viewport go inside a clip.
class WidgetWalk {
 public:
  // What a renderer draws with.
  class Painter {
   public:
    virtual ~Painter() = default;
    // Draws one active and enabled component in its node's rectangle.
    virtual void Paint(engine::Component& component, const engine::Matrix4x4& world, const engine::Rect& rect) = 0;
    // Narrows the clip to rect; false (nothing pushed) when it lies outside the current clip.
    virtual bool PushClip(const engine::Matrix4x4& world, const engine::Rect& rect) = 0;
    // Ends the last clip PushClip pushed.
    virtual void PopClip() = 0;
  };

  WidgetWalk();

  // Hands every widget of engine's scenes to painter in drawing order.
  void Run(engine::Engine& engine, Painter& painter);
  // The text whose caret shows: the focused input field's, or none.
  static const engine::Text* CaretText();

 private:
  struct Top {
    int order;
    int index;
    engine::Node* node;
  };

  void Visit(engine::Node& node, const engine::Matrix4x4& parentWorld, const engine::Rect& parentRect,
             Painter& painter);

  std::vector<Top> tops_;
  std::vector<const engine::Node*> viewports_;
};
