#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"

namespace engine {
class Fields;
class Image;
class Node;
class Text;
struct Sprite;
}  // namespace engine

class UIListController;

// The rotary banner menu: one large panel picture with its label that slides sideways to the
// next or previous panel on a swipe, an arrow key or a timer, a row of page dots, and a tap on
// the panel on show reported through `callback`.
class UIButtonRotation : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IPointerClickHandler {
  DODA_DESCRIBED_COMPONENT(UIButtonRotation)
 public:
  UIButtonRotation() = default;

  // Pixels the pointer must move sideways in one press to swipe.
  static constexpr float kSwipeDistance = 10;
  // A swipe holds the automatic slide off for this many extra seconds.
  static constexpr float kSwipeHoldOff = 7;

  float slideTime = 0.5f;
  float autoScrollTime = 3;
  engine::Ref<engine::Image> imageBackground;
  engine::Ref<engine::Text> textLabel;
  engine::Ref<UIListController> listSelectorIndicator;
  std::vector<const engine::Sprite*> panels;
  std::vector<std::string> labels;
  const engine::Sprite* emptyListImage = nullptr;
  // Called with the panel index on a tap.
  std::function<void(int)> callback;

  // Shows the current panel anew (after `panels`, `labels` or the current panel changed).
  void Refresh();
  // Slides to the next (+1) or previous (-1) panel, wrapping round; ignored during a slide or with no panels.
  void Scroll(int dir);
  int currentPanel() const { return _currentPanel; }
  void SetCurrentPanel(int panel) { _currentPanel = panel; }
  bool inScroll() const { return _inScroll; }
  // Seconds since the last automatic or manual slide (negative after a swipe).
  float updateTime() const { return _updateTime; }
  // The image that brings the incoming panel in during a slide.
  engine::Image* scrollImage() const { return _scrollImage.get(); }

  void Describe(engine::Fields& f) override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  // A copy also keeps the panel shown; it makes its own incoming image.
  void CopyRuntimeState(const UIButtonRotation& other) { _currentPanel = other._currentPanel; }
  void UpdateSelector();
  void ShowPanel(engine::Image& image, engine::Text* label, int panel);
  void EndSlide();

  int _currentPanel = 0;
  engine::Ref<engine::Image> _scrollImage;
  engine::Ref<engine::Text> _scrolltextLabel;
  engine::Vector2 _posCenter{};
  engine::Ref<engine::Node> _rectImage;
  bool _inScroll = false;
  bool _inDrag = false;
  bool _scrolled = false;
  bool _mouseDown = false;
  engine::Vector2 _startDragPos{};
  float _lastScrollTime = 0;
  float _updateTime = 0;
};
