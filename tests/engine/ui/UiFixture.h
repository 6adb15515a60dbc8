#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::test {

// An engine with an event system and a root canvas covering a 1080 x 1920 screen (one logical
// pixel per screen pixel, origin at the bottom left: the canvas centre is (540, 960)).
class UiFixture : public ::testing::Test {
 public:
  UiFixture() : events(engine) {
    RectTransform::SetScreenSize({1080, 1920});
    canvas = engine.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }
  ~UiFixture() override { RectTransform::SetScreenSize({1080, 1920}); }

  // A child of `parent` (the canvas by default) centred at `center` (relative to the parent's
  // centre) with this size.
  Node* Box(std::string name, Vector2 center, Vector2 size, Node* parent = nullptr) {
    Node* n = engine.CreateNode(std::move(name), parent ? parent : canvas);
    n->rect().anchoredPosition = center;
    n->rect().sizeDelta = size;
    return n;
  }
  // A screen point given relative to the canvas centre.
  static Vector2 At(float x, float y) { return {540 + x, 960 + y}; }

  void Tap(Vector2 p) {
    events.PointerDown(0, p);
    events.PointerUp(0, p);
    engine.RunFrame();
  }
  // Press at `from`, move in `steps` equal moves (one frame each) to `to`, release there.
  void Drag(Vector2 from, Vector2 to, int steps = 4, bool release = true) {
    events.PointerDown(0, from);
    engine.RunFrame();
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      events.PointerMove(0, from + (to - from) * t);
      engine.RunFrame();
    }
    if (release) {
      events.PointerUp(0, to);
      engine.RunFrame();
    }
  }

  Engine engine;
  EventSystem events;
  Node* canvas = nullptr;
};

}  // namespace engine::test
