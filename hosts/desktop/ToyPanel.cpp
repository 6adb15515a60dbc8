/*
 * Builds the desktop panel that shows the toy's and the phone's state as text lines and buttons,
 * and turns clicks into control lines. Rebuild reads the radio, the control table and the phone's
 * switches and lays out lines_ and buttons_ afresh; Draw and Hit only read those two lists.
 * TakeChanges decides when a rebuild is worth doing and whether its result differs from what it
 * last reported. A click goes from PointerDown, which stores a button index in pressed_, to
 * PointerUp, which hands that button's line to Run. Run sends lines starting with "phone " to
 * RunPhone and the others to the toy, then rebuilds.
 */
#include "hosts/desktop/ToyPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>

#include <fmt/format.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/core/Debug.h"
#include "engine/platform/HeadlessLocationService.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/HLSequences.h"
#include "hosts/desktop/DesktopPermissions.h"
#include "hosts/desktop/TextTextures.h"
#include "toy/ToyControls.h"
#include "toy/VirtualToy.h"

using engine::Rect;
using engine::Vector2;

namespace {

// These lengths and text sizes are in the panel's logical pixels. They reach the screen through
// ToDrawable and Label, which multiply by the layout's scale, so Rebuild can place everything
// without knowing the window size.
constexpr float kMargin = 12;
constexpr float kGap = 5;
constexpr float kButtonHeight = 28;
constexpr float kLine = 19;
constexpr float kHeadingGap = 10;
constexpr float kTextSize = 14;
constexpr float kHeadingSize = 15;
constexpr float kButtonTextSize = 13;
// Below this many drawable pixels a text is not read any more: a small window keeps it.
constexpr int kMinTextPixels = 10;

const SDL_Color kBackground{30, 34, 48, 255};
const SDL_Color kTitle{255, 214, 102, 255};
const SDL_Color kText{220, 224, 235, 255};
const SDL_Color kHeading{150, 170, 215, 255};
const SDL_Color kButton{58, 65, 96, 255};
const SDL_Color kButtonPressed{96, 110, 170, 255};
const SDL_Color kButtonLit{214, 160, 40, 255};
const SDL_Color kButtonLitText{30, 24, 10, 255};

// The first name stands for the whole group when the panel asks whether it is denied, while
// RunPhone sets every name in the list. Switching from the panel therefore keeps the group in step
// with the one name that is checked.
const std::vector<std::string_view> kBluetoothPermissions = {
    "android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
    "android.permission.BLUETOOTH_ADVERTISE"};
const std::vector<std::string_view> kLocationPermissions = {"android.permission.ACCESS_FINE_LOCATION",
                                                            "android.permission.ACCESS_COARSE_LOCATION"};

// A button's label in fewer letters, for a narrow window (empty: none).
std::string_view ShortLabel(std::string_view label) {
  // A key must equal the button's label letter for letter. A label that is reworded in the control
  // table or in Rebuild without its twin here gets no short form, and Label then shrinks the full
  // text instead.
  static const std::pair<std::string_view, std::string_view> kShort[] = {
      {"Battery -25", "-25"},          {"Battery +25", "+25"},         {"Low (10)", "Low"},
      {"Nighttime", "Night"},          {"Bathroom", "Bath"},           {"Captive", "Capt."},
      {"Default", "Def."},             {"Accept this phone", "This phone"}, {"Accept nobody", "Nobody"},
      {"Forget all", "Forget"},        {"Out of range", "Away"},       {"In range", "Near"},
      {"Put down", "Down"},            {"Release", "Rel."},            {"Bluetooth off", "BT off"},
      {"Bluetooth on", "BT on"},       {"Deny Bluetooth", "Deny BT"},  {"Allow Bluetooth", "Allow BT"},
      {"Location off", "Loc. off"},    {"Location on", "Loc. on"},     {"Deny location", "Deny loc."},
      {"Allow location", "Allow loc."}, {"Answer again", "Answer"},    {"Go silent", "Silent"},
      {"Power off", "Off"},            {"Power on", "On"},             {"Drop link", "Drop"}};
  for (const auto& [full, brief] : kShort) {
    if (full == label) return brief;
  }
  return {};
}

std::string_view LinkWords(const VirtualToy::State& s) {
  switch (s.link) {
    case VirtualToy::Link::Connecting: return "Connecting to the phone";
    case VirtualToy::Link::Connected: return s.subscribed ? "Linked to the phone" : "Linked (not yet listened to)";
    case VirtualToy::Link::None: break;
  }
  // Reached for Link::None, and also for a value the switch does not name.
  return "Not linked";
}

std::string ModeWords(uint8_t mode) { return ToString(static_cast<BLEConstants::Modes>(mode)); }

// How many of the toy's buttons a row under this heading holds.
std::size_t ColumnsOf(std::string_view section) {
  // A row shares the full width among its buttons, so fewer columns leave more room for long
  // labels.
  if (section == ToyControls::kPowerSection || section == ToyControls::kPairingSection) return 2;
  if (section == ToyControls::kBatterySection) return 3;
  return 4;
}

}  // namespace

ToyPanel::ToyPanel(SDL_Renderer* renderer, TextTextures& texts, SimulatedBLECentral& radio, ThisPhone thisPhone,
                   Phone phone)
    : renderer_(renderer), texts_(texts), radio_(radio), thisPhone_(std::move(thisPhone)), phone_(phone) {
  // Gives Draw and Hit something to work with before the first TakeChanges. marked_ stays true, so
  // that first call still reports a change.
  Rebuild();
}

// Splits the name at underscores, drops the prefixes, turns digit groups into "no. N" and lowers
// the case of each word but the first one kept. For example "SBK_Good_Night_02" loses "SBK" and
// becomes "Good night no. 2".
std::string ToyPanel::ReadableClip(std::string_view name) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // The end of the name counts as a last separator: the final word sets at to size + 1, which ends
  // the loop. An empty name makes one pass with an empty word, which is skipped.
  while (at <= name.size()) {
    std::size_t end = name.find('_', at);
    if (end == std::string_view::npos) end = name.size();
    std::string word(name.substr(at, end - at));
    at = end + 1;
    // The catalogue's prefixes say nothing to a reader.
    if (word.empty() || word == "e" || word == "HLS" || word == "SBK" || word == "Def") continue;
    if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) {
      // Going through a number drops leading zeros, so "03" reads as 3.
      words.push_back(fmt::format("no. {}", std::stoi(word)));
      continue;
    }
    if (!words.empty()) {
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    words.push_back(std::move(word));
  }
  // A name made up only of dropped parts, such as "e_HLS", is returned unchanged so that the
  // reader still sees something.
  if (words.empty()) return std::string(name);
  std::string out = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) out += " " + words[i];
  return out;
}

std::vector<std::string> ToyPanel::StateLines() {
  Rebuild();
  std::vector<std::string> out;
  for (const Line& l : lines_) out.push_back(l.text);
  return out;
}

// Works from top to bottom with y as a cursor that each helper moves on by what it placed. Both
// lists are emptied and refilled, so references to their elements and indexes into them hold only
// for the build they came from.
void ToyPanel::Rebuild() {
  const auto state = radio_.toyState();
  // A toy that cannot be reached is shown as it starts: on, in range, answering, full battery.
  VirtualToy::State shown;
  shown.battery = 200;
  if (state) shown = *state;
  const bool on = shown.on;
  const bool inRange = shown.inRange;
  const bool silent = shown.silent;
  const int battery = shown.battery;
  const bool pairing = shown.pairingOpen;

  buttons_.clear();
  lines_.clear();
  const float width = PhoneLayout::kPanelWidth - 2 * kMargin;
  // Leaves room for the title, which Draw puts at 10 to 38 and which is not among lines_.
  float y = 44;
  auto heading = [&](std::string text) {
    y += kHeadingGap;
    lines_.push_back(Line{std::move(text), y, true});
    y += kLine + 2;
  };
  auto line = [&](std::string text) {
    lines_.push_back(Line{std::move(text), y, false});
    y += kLine;
  };
  auto row = [&](std::span<const Button> items) {
    y += 2;
    const float n = static_cast<float>(items.size());
    // The width is split by the buttons in this row, not by the section's column count. With a
    // panel 320 wide, 296 remain inside the margins: four buttons get (296 - 15) / 4 = 70.25 each,
    // and a single one left over for the last row gets all 296.
    const float w = (width - (n - 1) * kGap) / n;
    float x = kMargin;
    for (Button b : items) {
      b.rect = Rect(x, y, w, kButtonHeight);
      buttons_.push_back(std::move(b));
      x += w + kGap;
    }
    y += kButtonHeight + kGap;
  };
  // The buttons of the toy's controls under one heading, as many a row as the heading takes.
  auto controls = [&](std::string_view section) {
    std::vector<Button> items;
    for (const auto& entry : ToyControls::Table()) {
      for (const auto& b : entry.buttons) {
        if (b.section != section || (b.shown && !b.shown(shown))) continue;
        std::string run = b.LineFor(shown);
        // The table's general line is replaced by the one naming this phone. It is asked for on
        // each rebuild, so an id that becomes known later is picked up. ButtonCenter therefore has
        // to be given the replaced line.
        if (run == "accepts this" && thisPhone_) run = thisPhone_();
        items.push_back(Button{std::string(b.label), std::move(run), {}, b.lit && b.lit(shown)});
      }
    }
    const std::size_t columns = ColumnsOf(section);
    for (std::size_t at = 0; at < items.size(); at += columns) {
      // The last row takes what is left: six buttons in four columns make a row of four and a row
      // of two.
      row(std::span<const Button>(items).subspan(at, std::min(columns, items.size() - at)));
    }
  };

  // Each heading of the toy's controls in the order of the control table, with what the panel
  // says of the toy above its buttons.
  std::vector<std::string_view> sections;
  for (const auto& entry : ToyControls::Table()) {
    for (const auto& b : entry.buttons) {
      // Keeps the first appearance of each heading. Buttons with an empty section get no heading
      // here and so are not on the panel.
      if (!b.section.empty() && std::find(sections.begin(), sections.end(), b.section) == sections.end()) {
        sections.push_back(b.section);
      }
    }
  }
  // These two flags tell TakeChanges how soon to look again. Their conditions have to match those
  // under which a countdown is written below; otherwise the number shown would stand still between
  // other changes.
  countingSeconds_ = pairing || (state && state->mode != 0 && state->jobSecondsLeft > 0);
  countingMinutes_ = state && state->alarmOn;
  for (std::string_view section : sections) {
    heading(std::string(section));
    if (section == ToyControls::kPowerSection) {
      // Three lines are reserved whether one is written (toy not reached) or three, so the buttons
      // below keep their place. The mode section does the same.
      const float powerEnd = y + 3 * kLine;
      if (!state) {
        line("The toy process cannot be reached");
      } else {
        line(fmt::format("{}, {}", on ? "Switched on" : "Switched off", inRange ? "in range" : "out of range"));
        line(std::string(LinkWords(*state)));
        line(silent ? "Toy not answering (silent)" : "Toy answering");
      }
      y = std::max(y, powerEnd);
    } else if (section == ToyControls::kPairingSection) {
      if (pairing) {
        line(fmt::format("Window open: {} s left, press Accept", state->pairingSecondsLeft));
      } else {
        line("Window closed");
      }
      // The phones take two lines, whatever their number: the buttons below never move.
      const float phonesEnd = y + 3 * kLine;
      if (state) {
        const auto& accepted = state->accepted;
        if (accepted.empty()) {
          line("Remembers no phone");
        } else {
          line(fmt::format("Remembers {} phone{}:", accepted.size(), accepted.size() == 1 ? "" : "s"));
          std::string ids[2];
          for (std::size_t i = 0; i < std::min<std::size_t>(accepted.size(), 3); ++i) {
            // Two ids go on a line, so the first three phones fill ids[0] with two and ids[1] with
            // one. With five phones the second line ends in " and 2 more".
            std::string& to = ids[i / 2];
            to += (to.empty() ? "  " : ", ") + VirtualToy::HexId(accepted[i]);
          }
          if (accepted.size() > 3) ids[1] += fmt::format(" and {} more", accepted.size() - 3);
          for (std::string& text : ids) {
            if (!text.empty()) line(std::move(text));
          }
        }
      }
      y = std::max(y, phonesEnd);
    } else if (section == ToyControls::kBatterySection) {
      // The division is in whole numbers and rounds down: 200 gives 20000 / 255 = 78%.
      line(fmt::format("Battery {} of 255 ({}%)", battery, battery * 100 / 255));
    } else if (section == ToyControls::kModeSection) {
      const float modeEnd = y + 3 * kLine;
      if (state) {
        std::string job;
        if (state->mode != 0 && state->jobSecondsLeft > 0) job = fmt::format(", {} s left", state->jobSecondsLeft);
        line(fmt::format("Mode: {}{}", ModeWords(state->mode), job));
        line(fmt::format("App mode {}, alarm {}", state->appMode ? "on" : "off",
                         state->alarmOn ? fmt::format("in {} min", state->alarmShiftedMinutes) : std::string("off")));
        line(state->saying ? "Saying: " + ReadableClip(ToString(static_cast<HLSequences>(*state->saying)))
                           : std::string("Saying nothing"));
      }
      y = std::max(y, modeEnd);
    }
    controls(section);
  }

  heading("The phone");
  const bool bluetooth = radio_.bluetooth();
  // A missing location service or permission store is shown as on or granted.
  const bool location = !phone_.location || phone_.location->isEnabledByUser();
  const bool blePermitted = !phone_.permissions || !phone_.permissions->denied(kBluetoothPermissions[0]);
  const bool locationPermitted = !phone_.permissions || !phone_.permissions->denied(kLocationPermissions[0]);
  line(fmt::format("Bluetooth {}, permission {}", bluetooth ? "on" : "off", blePermitted ? "granted" : "denied"));
  line(fmt::format("Location {}, permission {}", location ? "on" : "off", locationPermitted ? "granted" : "denied"));
  // Each label names the change a click makes, the reverse of the present state, and its line asks
  // for that same change. The lines must keep the wording RunPhone compares against.
  const Button phoneButtons[] = {
      {bluetooth ? "Bluetooth off" : "Bluetooth on", bluetooth ? "phone bluetooth off" : "phone bluetooth on"},
      {location ? "Location off" : "Location on", location ? "phone location off" : "phone location on"},
      {blePermitted ? "Deny Bluetooth" : "Allow Bluetooth",
       blePermitted ? "phone permission bluetooth deny" : "phone permission bluetooth grant"},
      {locationPermitted ? "Deny location" : "Allow location",
       locationPermitted ? "phone permission location deny" : "phone permission location grant"}};
  row(std::span<const Button>(phoneButtons).first(2));
  row(std::span<const Button>(phoneButtons).subspan(2));
}

// The value serves only to be compared with the previous one. Bits 1 and 2 mean switched on, 4 and
// 8 mean denied: with both switches on and both permissions granted it is 3, and denying Bluetooth
// makes it 7. Anything more of the phone's side that Rebuild shows needs a bit here, or
// TakeChanges will not notice it move.
unsigned ToyPanel::PhoneBits() const {
  unsigned bits = radio_.bluetooth() ? 1 : 0;
  if (phone_.location && phone_.location->isEnabledByUser()) bits |= 2;
  if (phone_.permissions && phone_.permissions->denied(kBluetoothPermissions[0])) bits |= 4;
  if (phone_.permissions && phone_.permissions->denied(kLocationPermissions[0])) bits |= 8;
  return bits;
}

// Works in two steps: a cheap comparison of counters and flags decides whether to rebuild at all,
// then the rebuilt text is compared with what was last reported. A toy change that alters nothing
// visible thus costs a rebuild but returns false.
bool ToyPanel::TakeChanges(double now) {
  const uint64_t toyChanges = radio_.toyChanges();
  const unsigned phone = PhoneBits();
  const bool due = marked_ || toyChanges != seenToyChanges_ || phone != seenPhone_ || pressed_ != shownPressed_ ||
                   now >= nextCheck_;
  if (!due) return false;
  const bool first = marked_;
  marked_ = false;
  // Stores the count read before the rebuild. A change that comes in after that reading makes the
  // next call due instead of being lost.
  seenToyChanges_ = toyChanges;
  seenPhone_ = phone;
  Rebuild();
  // A countdown moves once a second (the alarm's once a minute): looked at twice as often.
  nextCheck_ = countingSeconds_   ? now + 0.5
               : countingMinutes_ ? now + 30
                                  : std::numeric_limits<double>::infinity();
  bool changed = first || pressed_ != shownPressed_ || lines_ != shownLines_ || buttons_.size() != shownLabels_.size();
  for (std::size_t i = 0; !changed && i < buttons_.size(); ++i) {
    // The star folds the lit state into the compared text, so a button that lights up counts as a
    // change even when its label stays the same. Its control line is not compared, as it is not
    // drawn.
    changed = shownLabels_[i] != buttons_[i].label + (buttons_[i].highlight ? "*" : "");
  }
  if (!changed) return false;
  shownLines_ = lines_;
  shownLabels_.clear();
  for (const Button& b : buttons_) shownLabels_.push_back(b.label + (b.highlight ? "*" : ""));
  shownPressed_ = pressed_;
  return true;
}

// The reference is to the live list, whose elements are replaced by the next rebuild.
const std::vector<ToyPanel::Button>& ToyPanel::buttons() {
  Rebuild();
  return buttons_;
}

std::string ToyPanel::RunPhone(std::string_view line) {
  // Cuts off the six characters of "phone ", which Run has checked for before calling.
  const std::string_view rest = line.substr(6);
  if (rest == "bluetooth on" || rest == "bluetooth off") {
    radio_.SetBluetooth(rest == "bluetooth on");
  } else if (rest == "location on" || rest == "location off") {
    if (phone_.location) phone_.location->SetEnabled(rest == "location on");
  } else if (rest.starts_with("permission ")) {
    const bool bluetooth = rest.starts_with("permission bluetooth ");
    const bool deny = rest.ends_with(" deny");
    if (phone_.permissions) {
      for (auto name : bluetooth ? kBluetoothPermissions : kLocationPermissions) phone_.permissions->SetDenied(name, deny);
    }
  } else {
    engine::Debug::LogWarning(fmt::format("Toy panel: unknown phone control '{}'", line));
    return "unknown phone control";
  }
  // An empty answer means the line was recognised, even when the part it would switch is null.
  return {};
}

std::string ToyPanel::Run(std::string_view line) {
  engine::Debug::Log(fmt::format("Toy panel: {}", line));
  std::string answer;
  if (line.starts_with("phone ")) {
    answer = RunPhone(line);
  } else {
    ToyControls::Result r = radio_.ToyControl(line);
    if (!r.ok) engine::Debug::LogWarning(fmt::format("Toy panel: {}", r.text));
    answer = r.text;
  }
  // Brings the buttons up to date at once, without waiting for TakeChanges. The shown copies are
  // left alone, so TakeChanges still compares with what it last reported.
  Rebuild();
  return answer;
}

SDL_Rect ToyPanel::ToDrawable(const Rect& r, const PhoneLayout& layout) const {
  const Rect& p = layout.panel();
  float s = layout.scale();
  return SDL_Rect{static_cast<int>(std::lround(p.x + r.x * s)), static_cast<int>(std::lround(p.y + r.y * s)),
                  static_cast<int>(std::lround(r.width * s)), static_cast<int>(std::lround(r.height * s))};
}

void ToyPanel::Label(std::string_view text, const Rect& box, float size, SDL_Color color, bool centred,
                     const PhoneLayout& layout) {
  const SDL_Rect area = ToDrawable(box, layout);
  // A small window keeps the text at a legible size, but never taller than its own line: lines
  // never run into each other.
  const int pixels = std::min(std::max(kMinTextPixels, static_cast<int>(std::lround(size * layout.scale()))),
                              std::max(1, area.h));
  TextTextures::Rendered r = texts_.Get(text, pixels, false, false);
  if (!r.texture) return;
  if (r.width > area.w) {
    // A label that does not fit: a button's short form, else a smaller size that fits.
    std::string_view shorter = centred ? ShortLabel(text) : std::string_view();
    // Without a short form s is r itself, already known to be too wide, so the test below fails
    // and the text is shrunk.
    TextTextures::Rendered s = shorter.empty() ? r : texts_.Get(shorter, pixels, false, false);
    if (s.texture && s.width <= area.w) {
      r = s;
    } else {
      const std::string_view which = shorter.empty() ? text : shorter;
      // Shrinks in proportion to the width: 13 pixels for a text 100 wide in a box of 70 gives 910
      // / 100 = 9. The two minimums prevent a division by zero and a size of zero.
      const int fitted = std::max(1, pixels * area.w / std::max(1, s.texture ? s.width : r.width));
      TextTextures::Rendered f = texts_.Get(which, fitted, false, false);
      if (f.texture) r = f;
    }
  }
  // Anything still wider than its box is shown from its start, cut at the box.
  const int w = std::min(r.width, area.w);
  SDL_Rect src{0, 0, w, r.height};
  SDL_Rect dst{centred ? area.x + (area.w - w) / 2 : area.x, area.y + (area.h - r.height) / 2, w, r.height};
  // Set before every copy, because the cached texture is shared by all uses of the same text and
  // keeps the colour of its last drawing. The glyphs are white, so the modulation gives exactly
  // the wanted colour.
  SDL_SetTextureColorMod(r.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(r.texture, color.a);
  SDL_RenderCopy(renderer_, r.texture, &src, &dst);
}

// Does not rebuild, so a frame shows the lists as they were last built.
void ToyPanel::Draw(const PhoneLayout& layout) {
  if (!layout.hasPanel()) return;
  SDL_Rect all = ToDrawable(Rect(0, 0, PhoneLayout::kPanelWidth, PhoneLayout::kPhoneHeight), layout);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  SDL_RenderFillRect(renderer_, &all);
  const float width = PhoneLayout::kPanelWidth - 2 * kMargin;
  Label("Virtual toy", Rect(kMargin, 10, width, 28), 20, kTitle, false, layout);
  for (const Line& l : lines_) {
    Label(l.text, Rect(kMargin, l.y, width, kLine), l.heading ? kHeadingSize : kTextSize, l.heading ? kHeading : kText,
          false, layout);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& b = buttons_[i];
    // The press colour wins over the lit one, so a lit button also shows that it is held down.
    SDL_Color c = static_cast<int>(i) == pressed_ ? kButtonPressed : b.highlight ? kButtonLit : kButton;
    SDL_Rect r = ToDrawable(b.rect, layout);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    Label(b.label, b.rect, kButtonTextSize, b.highlight ? kButtonLitText : kText, true, layout);
  }
}

// Converts the point to panel pixels and returns the index in buttons_, or -1 for the gaps, the
// margins and the text. The index fits the list as it stands at the call.
int ToyPanel::Hit(Vector2 drawable, const PhoneLayout& layout) {
  Vector2 p = layout.DrawableToPanel(drawable);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].rect.Contains(p)) return static_cast<int>(i);
  }
  return -1;
}

bool ToyPanel::PointerDown(Vector2 drawable, const PhoneLayout& layout) {
  if (!layout.hasPanel() || !layout.panel().Contains(drawable)) return false;
  // Refreshes the list first, so the press is matched against the buttons that fit the present
  // state. A press beside the buttons leaves pressed_ at -1 but is still taken by the panel.
  Rebuild();
  pressed_ = Hit(drawable, layout);
  return true;
}

bool ToyPanel::PointerUp(Vector2 drawable, const PhoneLayout& layout) {
  int pressed = pressed_;
  // Cleared before anything else, so the button is let go wherever the release lands, even if the
  // panel has gone meanwhile.
  pressed_ = -1;
  if (!layout.hasPanel() || pressed < 0) return layout.hasPanel() && layout.panel().Contains(drawable);
  if (Hit(drawable, layout) == pressed && pressed < static_cast<int>(buttons_.size())) {
    // A copy is needed: Run takes a view, and its rebuild clears the list that owns the text.
    std::string line = buttons_[pressed].line;
    Run(line);
  }
  return true;
}

// Gives a point that PointerDown and PointerUp would accept for that button. The result is empty
// when no button carries the line at present: "phone bluetooth on" is not found while Bluetooth is
// on, as the button then runs "phone bluetooth off".
std::optional<Vector2> ToyPanel::ButtonCenter(std::string_view line, const PhoneLayout& layout) {
  Rebuild();
  for (const Button& b : buttons_) {
    if (b.line != line) continue;
    const Rect& p = layout.panel();
    return Vector2{p.x + b.rect.center().x * layout.scale(), p.y + b.rect.center().y * layout.scale()};
  }
  return std::nullopt;
}
