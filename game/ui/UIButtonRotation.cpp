/*
 * Runs the banner with two images: the background, which rests at the centre with the current
 * panel, and a copy made in Start that brings the next panel in. Update turns keys, the timer and
 * a held pointer into calls to Scroll, which picks the panel and starts both tweens. EndSlide then
 * gives the background the new picture, hides the copy and clears the flag that has kept further
 * scrolls out. Both steps rely on the copy and the centre position that Start records.
 */
#include "game/ui/UIButtonRotation.h"

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIListController.h"

void UIButtonRotation::Describe(engine::Fields& f) {
  f("slideTime", slideTime)("autoScrollTime", autoScrollTime)("imageBackground", imageBackground);
  f("textLabel", textLabel)("listSelectorIndicator", listSelectorIndicator)("panels", panels)("labels", labels);
  f("emptyListImage", emptyListImage);
}

void UIButtonRotation::Start() {
  if (listSelectorIndicator) listSelectorIndicator->CreateMarkers(static_cast<int>(panels.size()));
  UpdateSelector();
  engine::Engine* eng = engine::Engine::current();
  if (imageBackground && eng) {
    engine::Node& background = imageBackground->node();
    // Sharing the parent puts the copy in the same coordinates as the background, so one centre
    // position serves both.
    engine::Node* copy = eng->Instantiate(background, background.parent());
    copy->SetActive(false);
    copy->SetName("Image_Scroll");
    // A menu placed on the panel's own node must not be copied with it.
    std::vector<UIButtonRotation*> menus;
    copy->GetComponentsInChildren(menus, true);
    for (UIButtonRotation* menu : menus) eng->Destroy(menu);
    _scrollImage = copy->GetComponent<engine::Image>();
    _scrolltextLabel = copy->GetComponentInChildren<engine::Text>(true);
  }
  Refresh();
  if (imageBackground) {
    _rectImage = &imageBackground->node();
    _posCenter = _rectImage->rect().anchoredPosition;
  }
}

void UIButtonRotation::OnEnable() {
  _lastScrollTime = static_cast<float>(engine::Time::time());
  _inDrag = false;
  _scrolled = false;
  _startDragPos = engine::EventSystem::pointerPosition();
}

void UIButtonRotation::UpdateSelector() {
  if (!listSelectorIndicator) return;
  for (int i = 0; i < listSelectorIndicator->Count(); ++i) {
    if (auto* dot = listSelectorIndicator->GetMarker<engine::Image>(i)) {
      dot->SetColor(i == _currentPanel ? engine::Color::white() : engine::Color::black());
    }
  }
}

void UIButtonRotation::ShowPanel(engine::Image& image, engine::Text* label, int panel) {
  image.SetSprite(panels[static_cast<std::size_t>(panel)]);
  // With fewer labels than panels, the later panels leave the label's previous text standing.
  if (label && panel < static_cast<int>(labels.size())) label->SetText(labels[static_cast<std::size_t>(panel)]);
}

void UIButtonRotation::Refresh() {
  if (imageBackground) {
    if (panels.empty()) {
      imageBackground->SetSprite(emptyListImage);
    } else {
      // A shorter list than the panel index points at starts over at the first panel.
      if (_currentPanel < 0 || _currentPanel >= static_cast<int>(panels.size())) _currentPanel = 0;
      ShowPanel(*imageBackground, textLabel.get(), _currentPanel);
    }
  }
  if (listSelectorIndicator) {
    listSelectorIndicator->ClearAll();
    listSelectorIndicator->CreateMarkers(static_cast<int>(panels.size()));
  }
  UpdateSelector();
}

void UIButtonRotation::Scroll(int dir) {
  if (_inScroll || panels.empty()) return;
  int count = static_cast<int>(panels.size());
  int next = _currentPanel + dir;
  // With three panels, +1 from panel 2 gives 3 and wraps to 0; -1 from panel 0 wraps to 2.
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  _currentPanel = next;

  engine::Image* incoming = _scrollImage.get();
  engine::Node* outgoing = _rectImage.get();
  if (incoming && outgoing) {
    float width = engine::RectTransform::GetRect(*outgoing).width;
    ShowPanel(*incoming, _scrolltextLabel.get(), next);
    engine::Node& in = incoming->node();
    in.SetActive(true);
    // For dir +1, a centre at 0 and a width of 300, the copy starts at 300 and moves to 0 while
    // the background leaves for -300.
    in.rect().anchoredPosition = {_posCenter.x + static_cast<float>(dir) * width, _posCenter.y};
    _inScroll = true;
    if (engine::TweenManager* tweens = engine::TweenManager::current()) {
      tweens->MoveX(*outgoing, _posCenter.x - static_cast<float>(dir) * width, slideTime);
      // The completion may come after the menu is destroyed, so it holds a Ref and tests it
      // instead of using a bare pointer.
      tweens->MoveX(in, _posCenter.x, slideTime).OnComplete([self = engine::Ref<UIButtonRotation>(this)] {
        if (self) self->EndSlide();
      });
    } else {
      EndSlide();
    }
  } else if (imageBackground) {
    ShowPanel(*imageBackground, textLabel.get(), next);
  }
  UpdateSelector();
  _lastScrollTime = static_cast<float>(engine::Time::time());
  if (SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(SoundEffects::RoteryMenu);
}

void UIButtonRotation::EndSlide() {
  if (engine::Image* incoming = _scrollImage.get()) incoming->node().SetActive(false);
  if (engine::Image* background = imageBackground.get()) {
    // The outgoing tween may still have its last step to take this frame (tweens step in the
    // order of their pool slots): ended first, it cannot put the panel back off to the side.
    if (engine::TweenManager* tweens = engine::TweenManager::current()) tweens->Cancel(background->node());
    background->node().rect().anchoredPosition = _posCenter;
    // The background takes over the picture the copy has just brought to the centre, so the swap
    // does not show.
    if (!panels.empty()) ShowPanel(*background, textLabel.get(), _currentPanel);
  }
  _inScroll = false;
}

void UIButtonRotation::Update() {
  if (engine::EventSystem::GetKeyDown("Right")) Scroll(1);
  if (engine::EventSystem::GetKeyDown("Left")) Scroll(-1);
  _updateTime += engine::Time::deltaTime();
  if (_updateTime > autoScrollTime) {
    // A scroll refused because a slide is running still restarts the wait.
    Scroll(1);
    _updateTime = 0;
  }
  // Passes on the time left to the next automatic slide, for example 2 when 1 of 3 seconds has
  // passed.
  if (engine::Engine* engine = engine::Engine::current()) engine->WakeIn(autoScrollTime - _updateTime);
  // A press that ended without a click (taken by a drag elsewhere) is no longer down.
  if (_mouseDown && !_scrolled && engine::EventSystem::GetPointer()) {
    float moved = engine::EventSystem::pointerPosition().x - _startDragPos.x;
    if (std::fabs(moved) > kSwipeDistance) {
      _inDrag = true;
      Scroll(moved < 0 ? 1 : -1);
      // Set even when Scroll refused the move, so a press that stays down does not swipe again on
      // the following frames.
      _scrolled = true;
      // With the default interval of 3 seconds, the next automatic slide comes about 10 seconds
      // after a swipe.
      _updateTime = -kSwipeHoldOff;
    }
  }
}

void UIButtonRotation::OnPointerDown(engine::PointerEventData& eventData) {
  _inDrag = false;
  _scrolled = false;
  _startDragPos = eventData.position;
  _mouseDown = true;
}

void UIButtonRotation::OnPointerClick(engine::PointerEventData&) {
  // A press that became a swipe can still end in a click, which must not count as a tap.
  if (!_inDrag && callback && !panels.empty()) callback(_currentPanel);
  _inDrag = false;
  _scrolled = false;
  _mouseDown = false;
}
