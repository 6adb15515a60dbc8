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

class DesktopPermissions;
class SimulatedBLECentral;
class TextTextures;
namespace engine {
class HeadlessLocationService;
}

// The virtual toy beside the phone, in plain words and grouped: power and radio, pairing (the
// window and its countdown, with Accept lit while it is open; the phones it remembers),
// sensors, battery, mode and what it is saying, and the phone's own side (Bluetooth,
// location, the permissions pairing needs). A click on a toy button runs its control line on
// the toy (as `doda-toy` and the headless `toy` command take it); a phone button's line starts
// with "phone ". Either logs "Toy panel: LINE". Laid out in the panel's logical pixels
// (320 × 960), drawn at the layout's scale with a floor on the text size so that a small
// window stays legible.
class ToyPanel {
 public:
  struct Button {
    std::string label;
    // The control line it runs.
    std::string line;
    engine::Rect rect{};  // in panel logical pixels, origin top left
    // Drawn lit: the control the toy is waiting for.
    bool highlight = false;
  };
  // Gives the control line for "this phone" ("accepts ID" with the app's id when known).
  using ThisPhone = std::function<std::string()>;
  // The phone's side the panel switches (either may be null: its buttons do nothing).
  struct Phone {
    DesktopPermissions* permissions = nullptr;
    engine::HeadlessLocationService* location = nullptr;
  };

  ToyPanel(SDL_Renderer* renderer, TextTextures& texts, SimulatedBLECentral& radio, ThisPhone thisPhone,
           Phone phone);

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
  // The text lines shown, headings included ("Pairing", "Window open: 25 s left, press Accept").
  std::vector<std::string> StateLines();
  // A clip's name as a person reads it: "e_HLS_Bath_Prank_03" -> "Bath prank no. 3".
  static std::string ReadableClip(std::string_view name);

 private:
  struct Line {
    std::string text;
    float y = 0;
    bool heading = false;
  };
  void Rebuild();
  std::string RunPhone(std::string_view line);
  void Label(std::string_view text, const engine::Rect& box, float size, SDL_Color color, bool centred,
             const PhoneLayout& layout);
  SDL_Rect ToDrawable(const engine::Rect& r, const PhoneLayout& layout) const;
  int Hit(engine::Vector2 drawable, const PhoneLayout& layout);

  SDL_Renderer* renderer_;
  TextTextures& texts_;
  SimulatedBLECentral& radio_;
  ThisPhone thisPhone_;
  Phone phone_;
  std::vector<Button> buttons_;
  std::vector<Line> lines_;
  int pressed_ = -1;
};
