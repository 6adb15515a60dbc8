#pragma once

namespace engine {
class Text;
}

// Sizes a message dialog's card to its text: the card (the message's parent) gets the text's
// height plus its padding and the button row, the message sits at its top and the buttons
// (its children named "Button..." other than the close cross) at its bottom.
class DialogFit {
 public:
  static constexpr float kPadding = 70;
  static constexpr float kGap = 50;
  static constexpr float kButtonHeight = 150;
  static constexpr float kMinText = 120;
  static constexpr float kMaxText = 1200;

  // Lays the message's card out around the message's current text.
  static void FitToMessage(engine::Text& message);
};
