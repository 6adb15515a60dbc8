#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "hosts/desktop/PhoneLayout.h"

class SimulatedBLECentral;
class TextTextures;

// The virtual toy beside the phone: its state (power, range, link, mode, battery, alarm, app
// mode, the clip it is saying, the pairing window, the phones it accepts) and a button for
// every control of the toy (power, range, accept, each sensor, battery, mode, silent, drop,
// which phones it accepts). A click runs the control line on the toy (as `doda-toy` and the
// headless `toy` command take it) and logs "Toy panel: LINE". Laid out in the panel's logical
// pixels (320 × 960), drawn at the layout's scale.
class ToyPanel {
 public:
  struct Button {
    std::string label;
    // The control line it runs.
    std::string line;
    engine::Rect rect;  // in panel logical pixels, origin top left
  };
  // Gives the control line for "this phone" ("accepts ID" with the app's id when known).
  using ThisPhone = std::function<std::string()>;

  ToyPanel(SDL_Renderer* renderer, TextTextures& texts, SimulatedBLECentral& radio, ThisPhone thisPhone = {});

  void Draw(const PhoneLayout& layout);
  // Changes whenever what Draw shows changes (state, labels, the pressed button).
  uint64_t Signature();
  // A press and a release at drawable points; a release on the button that took the press
  // clicks it. True when the point is on the panel.
  bool PointerDown(engine::Vector2 drawable, const PhoneLayout& layout);
  bool PointerUp(engine::Vector2 drawable, const PhoneLayout& layout);
  // Runs a control line as the click on its button does; the toy's answer.
  std::string Run(std::string_view line);

  // The buttons as they stand now (labels and lines follow the toy's state).
  const std::vector<Button>& buttons();
  // The centre of the button running this line, in drawable pixels.
  std::optional<engine::Vector2> ButtonCenter(std::string_view line, const PhoneLayout& layout);
  // The state lines shown ("mode=Default", ...).
  std::vector<std::string> StateLines() const;

 private:
  void Rebuild();
  void Label(std::string_view text, float x, float y, float size, SDL_Color color, const PhoneLayout& layout);
  SDL_Rect ToDrawable(const engine::Rect& r, const PhoneLayout& layout) const;
  int Hit(engine::Vector2 drawable, const PhoneLayout& layout);

  SDL_Renderer* renderer_;
  TextTextures& texts_;
  SimulatedBLECentral& radio_;
  ThisPhone thisPhone_;
  std::vector<Button> buttons_;
  int pressed_ = -1;
  float buttonsTop_ = 0;
};
