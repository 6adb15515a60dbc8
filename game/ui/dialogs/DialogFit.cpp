/*
 * Measures the message at its present width, derives the card's height from that, then places the
 * text and the bottom buttons relative to the card's middle.
 */
#include "game/ui/dialogs/DialogFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

void DialogFit::FitToMessage(engine::Text& message) {
  engine::Node* card = message.node().parent();
  if (!card) return;
  engine::RectTransform& text = message.node().rect();
  // The close cross in the top corner keeps the text below it.
  bool cross = false;
  for (std::size_t i = 0; i < card->childCount(); ++i) cross = cross || card->child(i)->name() == "ButtonX";
  const float top = cross ? kPadding + 40 : kPadding;
  const float textHeight = std::clamp(std::ceil(message.GetPreferredHeight(text.sizeDelta.x)), kMinText, kMaxText);
  // A text 300 high without a close cross gives 70 + 300 + 50 + 150 + 70 = 640, so the text sits
  // at 320 - 70 - 150 = 100 and the buttons at -320 + 70 + 75 = -175.
  const float height = top + textHeight + kGap + kButtonHeight + kPadding;
  card->rect().sizeDelta.y = height;
  text.sizeDelta.y = textHeight;
  text.anchoredPosition.y = height / 2 - top - textHeight / 2;
  for (std::size_t i = 0; i < card->childCount(); ++i) {
    engine::Node* child = card->child(i);
    if (!child->name().starts_with("Button") || child->name() == "ButtonX") continue;
    child->rect().anchoredPosition.y = -height / 2 + kPadding + kButtonHeight / 2;
  }
}
