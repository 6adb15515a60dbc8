/*
 * Keeps a rectangle as tall as its text needs: LateUpdate compares its size with the one stored by
 * the last UpdateLayout and lays it out again when they differ.
 */
#include "korvane/utils/ui/UITextAutoSizer.h"

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Text.h"

namespace Korvane::Utils::UI {

void UITextAutoSizer::UpdateLayout() {
  auto* text = node().GetComponent<engine::Text>();
  if (!text) {
    engine::Debug::LogError("UITextAutoSizer: no text on " + node().name());
    return;
  }
  engine::Rect rect = engine::RectTransform::GetRect(node());
  engine::Vector2 preferred = text->GetPreferredValues(rect.width, rect.height);
  node().rect().sizeDelta.y = preferred.y;
  // Read back after the change, so the resize made here does not count as another one next frame.
  engine::Rect after = engine::RectTransform::GetRect(node());
  _lastSize = {after.width, after.height};
}

void UITextAutoSizer::LateUpdate() {
  engine::Rect rect = engine::RectTransform::GetRect(node());
  if (rect.width != _lastSize.x || rect.height != _lastSize.y) UpdateLayout();
}

}  // namespace Korvane::Utils::UI
