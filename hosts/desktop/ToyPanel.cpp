/*
 * Shows the virtual toy's state and the phone's switches as lines of text and buttons, and runs
 * what is clicked. Rebuild reads the current state and lays out lines_ and buttons_, each button
 * carrying the control line it stands for; drawing and the queries call it first so that they
 * match the moment. PointerDown notes the button under the press, PointerUp passes its line to Run
 * if the release is on the same one, and Run hands it to RunPhone or to the radio. Layout is in
 * panel logical pixels, which ToDrawable scales for the screen.
 */
#include "hosts/desktop/ToyPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/core/Debug.h"
#include "engine/platform/HeadlessLocationService.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/HLSequences.h"
#include "hosts/desktop/DesktopPermissions.h"
#include "hosts/desktop/TextTextures.h"
#include "toy/VirtualToy.h"

using engine::Rect;
using engine::Vector2;

namespace {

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

// RunPhone grants or denies a group as a whole, so Rebuild reads only the first name of each to
// label its button.
const std::vector<std::string_view> kBluetoothPermissions = {
    "android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
    "android.permission.BLUETOOTH_ADVERTISE"};
const std::vector<std::string_view> kLocationPermissions = {"android.permission.ACCESS_FINE_LOCATION",
                                                            "android.permission.ACCESS_COARSE_LOCATION"};

std::string_view LinkWords(const VirtualToy::State& s) {
  switch (s.link) {
    case VirtualToy::Link::Connecting: return "Connecting to the phone";
    case VirtualToy::Link::Connected: return s.subscribed ? "Linked to the phone" : "Linked (not yet listened to)";
    // Leaves the switch, so that no link and a value outside the enumeration get the same words.
    case VirtualToy::Link::None: break;
  }
  return "Not linked";
}

std::string ModeWords(uint8_t mode) { return ToString(static_cast<BLEConstants::Modes>(mode)); }

}  // namespace

ToyPanel::ToyPanel(SDL_Renderer* renderer, TextTextures& texts, SimulatedBLECentral& radio, ThisPhone thisPhone,
                   Phone phone)
    : renderer_(renderer), texts_(texts), radio_(radio), thisPhone_(std::move(thisPhone)), phone_(phone) {
  Rebuild();
}

// Splits the name at underscores, drops empty parts and known prefixes, turns digits into a number
// without leading zeros and lower-cases the words after the first: "HLS_Toy_LAUGH_007" gives "Toy
// laugh no. 7".
std::string ToyPanel::ReadableClip(std::string_view name) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // The last part sets at to size + 1, which ends the loop. A name ending in an underscore yields
  // one more, empty part, which is skipped.
  while (at <= name.size()) {
    std::size_t end = name.find('_', at);
    if (end == std::string_view::npos) end = name.size();
    std::string word(name.substr(at, end - at));
    at = end + 1;
    // The catalogue's prefixes say nothing to a reader.
    if (word.empty() || word == "e" || word == "HLS" || word == "SBK" || word == "Def") continue;
    // all_of is true for an empty word, so the test for emptiness has to come first: std::stoi
    // throws when there are no digits.
    if (std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) {
      words.push_back(fmt::format("no. {}", std::stoi(word)));
      continue;
    }
    if (!words.empty()) {
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    words.push_back(std::move(word));
  }
  // A name made only of prefixes, such as "e_HLS", is returned unchanged rather than as an empty
  // text.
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

// Lays the panel out from top to bottom, with y as the cursor that the three lambdas move down.
// The number of text lines depends on the state, but every row of buttons is added in every case,
// so an index in buttons_ means the same control after a rebuild. pressed_ relies on that: a row
// added only in some states would shift the indices during a click.
void ToyPanel::Rebuild() {
  const auto state = radio_.toyState();
  // Without a state from the radio the buttons are still offered, labelled as for a toy that is
  // on, in range, answering and at battery 200.
  const bool on = !state || state->on;
  const bool inRange = !state || state->inRange;
  const bool silent = state && state->silent;
  const int battery = state ? state->battery : 200;
  const bool pairing = state && state->pairingOpen;

  buttons_.clear();
  lines_.clear();
  const float width = PhoneLayout::kPanelWidth - 2 * kMargin;
  // Starts below the title, whose box Draw places from 10 to 38.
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
  auto row = [&](std::initializer_list<Button> items) {
    y += 2;
    const float n = static_cast<float>(items.size());
    // Shares the width after the gaps: on a panel 320 wide, 296 remain between the margins, so two
    // buttons get 145.5 each and four get 70.25.
    const float w = (width - (n - 1) * kGap) / n;
    float x = kMargin;
    // Taken by value because the elements of an initializer_list are const and could not be moved
    // from or given a rect.
    for (Button b : items) {
      b.rect = Rect(x, y, w, kButtonHeight);
      buttons_.push_back(std::move(b));
      x += w + kGap;
    }
    y += kButtonHeight + kGap;
  };

  heading("Power and radio");
  if (!state) {
    line("The toy process cannot be reached");
  } else {
    line(fmt::format("{}, {}", on ? "Switched on" : "Switched off", inRange ? "in range" : "out of range"));
    line(fmt::format("{}{}", LinkWords(*state), silent ? ", not answering (silent)" : ""));
  }
  // A toggle's label and line name what the click will do, not the present state: a toy that is on
  // offers "Power off" with the line "off".
  row({{on ? "Power off" : "Power on", on ? "off" : "on"},
       {inRange ? "Out of range" : "In range", inRange ? "range out" : "range in"}});
  row({{silent ? "Answer again" : "Go silent", silent ? "silent off" : "silent on"}, {"Drop link", "drop"}});

  heading("Pairing");
  if (pairing) {
    line(fmt::format("Window open: {} s left, press Accept", state->pairingSecondsLeft));
  } else {
    line("Window closed");
  }
  if (state) {
    if (state->accepted.empty()) {
      line("Remembers no phone");
    } else {
      line(fmt::format("Remembers {} phone{}:", state->accepted.size(), state->accepted.size() == 1 ? "" : "s"));
      // At most three ids are listed, which bounds the panel's height: with five remembered
      // phones, three are shown and then "and 2 more".
      const std::size_t shown = std::min<std::size_t>(state->accepted.size(), 3);
      for (std::size_t i = 0; i < shown; ++i) line("  " + VirtualToy::HexId(state->accepted[i]));
      if (state->accepted.size() > shown) line(fmt::format("  and {} more", state->accepted.size() - shown));
    }
  }
  Button accept{"Accept", "accept"};
  accept.highlight = pairing;
  // Asked again on each rebuild, so the button picks up the app's id as soon as the callback knows
  // it.
  std::string thisPhone = thisPhone_ ? thisPhone_() : std::string("accepts this");
  row({accept, {"Accept this phone", thisPhone}});
  row({{"Accept nobody", "accepts none"}, {"Forget all", "forget"}});

  heading("Sensors");
  row({{"Mouth", "sensor mouth"}, {"Release", "sensor release"}, {"Lift", "sensor lift"}, {"Put down", "sensor down"}});
  row({{"Tilt", "sensor tilt"}, {"Light", "sensor light"}, {"Noise", "sensor noise"}});

  heading("Battery");
  // Whole-number division rounds down: 200 of 255 shows as 78%.
  line(fmt::format("Battery {} of 255 ({}%)", battery, battery * 100 / 255));
  // These lines carry the target level, not the step: at 200 they are "battery 175" and "battery
  // 225", and near the ends they stop at 0 and 255.
  row({{"Battery -25", fmt::format("battery {}", std::max(0, battery - 25))},
       {"Battery +25", fmt::format("battery {}", std::min(255, battery + 25))},
       {"Low (10)", "battery 10"}});

  heading("Mode and speech");
  if (state) {
    std::string job;
    // The seconds are shown only for a mode other than 0 with time remaining.
    if (state->mode != 0 && state->jobSecondsLeft > 0) job = fmt::format(", {} s left", state->jobSecondsLeft);
    line(fmt::format("Mode: {}{}", ModeWords(state->mode), job));
    line(fmt::format("App mode {}, alarm {}", state->appMode ? "on" : "off",
                     state->alarmOn ? fmt::format("in {} min", state->alarmShiftedMinutes) : std::string("off")));
    line(state->saying ? "Saying: " + ReadableClip(ToString(static_cast<HLSequences>(*state->saying)))
                       : std::string("Saying nothing"));
  }
  row({{"Default", "mode Default"}, {"Bathroom", "mode Bathroom"}, {"Fridge", "mode Fridge"}, {"Bed", "mode Bed"}});
  row({{"Party", "mode Party"}, {"Nighttime", "mode Nighttime"}, {"Captive", "mode Captive"}, {"Custom", "mode Custom"}});

  heading("The phone");
  const bool bluetooth = radio_.bluetooth();
  // A missing location service or permission store is shown as on and granted.
  const bool location = !phone_.location || phone_.location->isEnabledByUser();
  const bool blePermitted = !phone_.permissions || !phone_.permissions->denied(kBluetoothPermissions[0]);
  const bool locationPermitted = !phone_.permissions || !phone_.permissions->denied(kLocationPermissions[0]);
  line(fmt::format("Bluetooth {}, permission {}", bluetooth ? "on" : "off", blePermitted ? "granted" : "denied"));
  line(fmt::format("Location {}, permission {}", location ? "on" : "off", locationPermitted ? "granted" : "denied"));
  row({{bluetooth ? "Bluetooth off" : "Bluetooth on", bluetooth ? "phone bluetooth off" : "phone bluetooth on"},
       {location ? "Location off" : "Location on", location ? "phone location off" : "phone location on"}});
  row({{blePermitted ? "Deny Bluetooth" : "Allow Bluetooth",
        blePermitted ? "phone permission bluetooth deny" : "phone permission bluetooth grant"},
       {locationPermitted ? "Deny location" : "Allow location",
        locationPermitted ? "phone permission location deny" : "phone permission location grant"}});
}

// Hashes the texts, labels and highlights by xor and multiply, so that a caller can compare two
// values instead of redrawing. Positions are left out because they follow from the lines. Anything
// new that Draw shows must be mixed in here too, or a change in it will go unnoticed.
uint64_t ToyPanel::Signature() {
  Rebuild();
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::string_view text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // Closes each text with a byte that valid UTF-8 does not contain, so that "ab", "c" and "a",
    // "bc" hash differently.
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  for (const Line& l : lines_) mix(l.text);
  for (const Button& b : buttons_) {
    mix(b.label);
    mix(b.highlight ? "*" : "");
  }
  // With no button pressed the value is 0 and the hash stays as it is; the first button flips bit
  // 48.
  h ^= static_cast<uint64_t>(pressed_ + 1) << 48;
  return h;
}

const std::vector<ToyPanel::Button>& ToyPanel::buttons() {
  Rebuild();
  return buttons_;
}

std::string ToyPanel::RunPhone(std::string_view line) {
  // Drops the six characters of "phone ", which Run has checked; a shorter line would make substr
  // throw.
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
  // The command may have changed labels and lines, so buttons_ is brought up to date before anyone
  // reads it again.
  Rebuild();
  return answer;
}

// With the panel at x 600 and a scale of 1.5, logical x 12 lands on 618 and a button 28 high
// becomes 42.
SDL_Rect ToyPanel::ToDrawable(const Rect& r, const PhoneLayout& layout) const {
  const Rect& p = layout.panel();
  float s = layout.scale();
  return SDL_Rect{static_cast<int>(std::lround(p.x + r.x * s)), static_cast<int>(std::lround(p.y + r.y * s)),
                  static_cast<int>(std::lround(r.width * s)), static_cast<int>(std::lround(r.height * s))};
}

void ToyPanel::Label(std::string_view text, const Rect& box, float size, SDL_Color color, bool centred,
                     const PhoneLayout& layout) {
  // At a scale of 0.5, size 14 would come to 7 pixels and is raised to 10.
  const int pixels = std::max(kMinTextPixels, static_cast<int>(std::lround(size * layout.scale())));
  TextTextures::Rendered r = texts_.Get(text, pixels, false, false);
  if (!r.texture) return;
  const SDL_Rect area = ToDrawable(box, layout);
  // Text grown by the floor may be wider than its box: shown from its start, cut at the box.
  const int w = std::min(r.width, area.w);
  SDL_Rect src{0, 0, w, r.height};
  SDL_Rect dst{centred ? area.x + (area.w - w) / 2 : area.x, area.y + (area.h - r.height) / 2, w, r.height};
  // Set before each copy, since labels with the same text and size share one cached texture and
  // the last user's colour is still on it.
  SDL_SetTextureColorMod(r.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(r.texture, color.a);
  SDL_RenderCopy(renderer_, r.texture, &src, &dst);
}

void ToyPanel::Draw(const PhoneLayout& layout) {
  if (!layout.hasPanel()) return;
  Rebuild();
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
    // The pressed colour wins over the lit one for the fill, while the text colour follows the
    // highlight alone.
    SDL_Color c = static_cast<int>(i) == pressed_ ? kButtonPressed : b.highlight ? kButtonLit : kButton;
    SDL_Rect r = ToDrawable(b.rect, layout);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    Label(b.label, b.rect, kButtonTextSize, b.highlight ? kButtonLitText : kText, true, layout);
  }
}

// Index of the button under the point, or -1 in the gaps and on text. It tests buttons_ as last
// built, so PointerDown rebuilds before calling it.
int ToyPanel::Hit(Vector2 drawable, const PhoneLayout& layout) {
  Vector2 p = layout.DrawableToPanel(drawable);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].rect.Contains(p)) return static_cast<int>(i);
  }
  return -1;
}

bool ToyPanel::PointerDown(Vector2 drawable, const PhoneLayout& layout) {
  if (!layout.hasPanel() || !layout.panel().Contains(drawable)) return false;
  Rebuild();
  pressed_ = Hit(drawable, layout);
  return true;
}

bool ToyPanel::PointerUp(Vector2 drawable, const PhoneLayout& layout) {
  int pressed = pressed_;
  // Cleared before any return, so a release anywhere ends the press and cannot click later.
  pressed_ = -1;
  // With no button held, the answer only tells whether the point is on the panel.
  if (!layout.hasPanel() || pressed < 0) return layout.hasPanel() && layout.panel().Contains(drawable);
  if (Hit(drawable, layout) == pressed && pressed < static_cast<int>(buttons_.size())) {
    // Copied because Run rebuilds buttons_, which destroys the string that the view would point
    // to.
    std::string line = buttons_[pressed].line;
    Run(line);
  }
  // A press that began on a button claims its release as well, even when the pointer has left the
  // panel or the button.
  return true;
}

// The line must match a button's current one exactly: "off" finds nothing while the toy is off,
// since that button then carries "on".
std::optional<Vector2> ToyPanel::ButtonCenter(std::string_view line, const PhoneLayout& layout) {
  Rebuild();
  for (const Button& b : buttons_) {
    if (b.line != line) continue;
    const Rect& p = layout.panel();
    return Vector2{p.x + b.rect.center().x * layout.scale(), p.y + b.rect.center().y * layout.scale()};
  }
  return std::nullopt;
}
