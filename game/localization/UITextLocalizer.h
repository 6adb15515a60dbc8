#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/localization/LocalizationKeys.h"

// Puts the text of a key into the text widget on its node, once, on its first frame. It does
// not follow later language changes.
class UITextLocalizer : public engine::Component {
  DODA_COMPONENT(UITextLocalizer)
 public:
  // The key whose text is shown (set in the scene).
  LocalizationKeys key = LocalizationKeys::ID_Back;
  // Shows the text in upper case (set in the scene).
  bool allCaps = false;

  // Declares key and allCaps.
  void Describe(engine::Fields& f) override;
  void Start() override;

  // The text in upper case: ASCII and the Latin-1 letters of UTF-8 text ("über" -> "ÜBER");
  // other characters and rich text tags ("<b>", "<color=#ff0000>") stay as they are.
  static std::string ToUpper(std::string_view text);
};
