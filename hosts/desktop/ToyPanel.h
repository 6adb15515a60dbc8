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

  // Draws the lines and buttons as TakeChanges (or another call that reads them) last built them.
  void Draw(const PhoneLayout& layout);
  // True when what Draw shows changed since the last call (true the first time): looked at
  // again only when the toy's state or the phone's side may have changed, a button was
  // pressed, or a countdown it shows is due to move (now: the host's seconds).
  bool TakeChanges(double now);
  // When the panel next wants TakeChanges asked, on the host's clock (infinity: only after a
  // change of the toy or the phone).
  double nextCheck() const { return nextCheck_; }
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
    bool operator==(const Line&) const = default;
  };
  void Rebuild();
  // What the phone's side shows, as bits (Bluetooth, location, the two permissions).
  unsigned PhoneBits() const;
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
  // What TakeChanges last compared: the toy's change count, the phone's side, what was shown.
  uint64_t seenToyChanges_ = 0;
  unsigned seenPhone_ = 0;
  bool marked_ = true;
  std::vector<Line> shownLines_;
  std::vector<std::string> shownLabels_;
  int shownPressed_ = -1;
  double nextCheck_ = 0;
  // A countdown in seconds (the pairing window, the job) or minutes (the alarm) is shown.
  bool countingSeconds_ = false;
  bool countingMinutes_ = false;
};
