#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Subscription.h"
#include "game/localization/LocalizationKeys.h"

// Puts the text of a key into the text widget on its node on its first frame, and again each
// time the user chooses another language.
class UITextLocalizer : public engine::Component {
  DODA_COMPONENT(UITextLocalizer)
 public:
  // The key whose text is shown (set in the scene).
  LocalizationKeys key = LocalizationKeys::ID_Back;
  // Shows the text in upper case (set in the scene).
  bool allCaps = false;

  UITextLocalizer() = default;
  // A copy takes the key and the case; it follows the language from its own first frame.
  UITextLocalizer(const UITextLocalizer& other) : engine::Component(other), key(other.key), allCaps(other.allCaps) {}

  // Declares key and allCaps.
  void Describe(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override { _localize.Reset(); }
  // Puts the key's text in the current language into the text widget.
  void Refresh();

  // The text in upper case: ASCII and the Latin-1 letters of UTF-8 text ("über" -> "ÜBER");
  // other characters and rich text tags ("<b>", "<color=#ff0000>") stay as they are.
  static std::string ToUpper(std::string_view text);

 private:
  engine::Subscription _localize;
};
