/*
 * Reads a typed control line into a Control and carries it out on a VirtualToy. Parse splits the
 * line into words, lets the first word choose the kind and checks the arguments; Apply then makes
 * the matching call on the toy. Run joins the two, so a line that does not parse never touches the
 * toy. Control words are matched in lower case exactly, while mode names may be in any case.
 */
#include "toy/ToyControls.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <vector>

#include "game/comms/BLEConstants.h"

namespace {

// Splits at runs of white space, so leading, trailing and repeated spaces yield no empty words.
// The words are views into the line and must not outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The lengths are compared first, which lets the loop index both texts with one counter.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The whole text must be a decimal integer that fits an int. Conversion stops at the first
// character that is not a digit, so the end check is what refuses "12x". Empty text and overflow
// give nullopt; a minus sign is accepted, so callers check the range themselves.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing argument arrives as an empty word, matches neither choice and gives nullopt.
std::optional<bool> OnOff(std::string_view word, std::string_view on, std::string_view off) {
  if (word == on) return true;
  if (word == off) return false;
  return std::nullopt;
}

// Hex bytes, written as pairs of digits with or without spaces between bytes ("1A", "1a 00", "1A00").
std::optional<std::vector<uint8_t>> HexBytes(const std::vector<std::string_view>& words) {
  std::vector<uint8_t> out;
  for (std::string_view word : words) {
    // Pairs may not straddle words: "1A 0" is refused rather than read as a byte and a half.
    if (word.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < word.size(); i += 2) {
      uint8_t value = 0;
      auto [end, ec] = std::from_chars(word.data() + i, word.data() + i + 2, value, 16);
      // Conversion of "1g" succeeds after one digit, so the end must be checked to be sure both
      // digits were used.
      if (ec != std::errc() || end != word.data() + i + 2) return std::nullopt;
      out.push_back(value);
    }
  }
  // "send" with nothing after it is an error, not an empty notification.
  if (out.empty()) return std::nullopt;
  return out;
}

constexpr std::pair<std::string_view, VirtualToy::Sensor> kSensors[] = {
    {"mouth", VirtualToy::Sensor::Mouth}, {"release", VirtualToy::Sensor::Release},
    {"lift", VirtualToy::Sensor::Lift},   {"down", VirtualToy::Sensor::Down},
    {"tilt", VirtualToy::Sensor::Tilt},   {"light", VirtualToy::Sensor::Light},
    {"noise", VirtualToy::Sensor::Noise}};

}  // namespace

std::string_view ToyControls::Help() {
  return "on | off                    power the toy on or off\n"
         "range in|out                bring the toy into or out of radio range\n"
         "accept                      press the toy's accept control\n"
         "sensor mouth|release|lift|down|tilt|light|noise\n"
         "                            a sensor event\n"
         "battery N                   set the battery level (0..255)\n"
         "mode NAME|N                 start a mode on the toy itself (Default stops)\n"
         "silent on|off               stop answering while the link stays up\n"
         "drop                        drop the link\n"
         "accepts this|none|ID        accept the last phone that asked (or a 12-digit id) / nobody\n"
         "forget                      forget the accepted phones and the alarm\n"
         "send HEX                    send these bytes as one notification, whatever they are\n"
         "state                       show the toy's state\n"
         "help                        this list";
}

// A number is tried before the names, and one outside 0 to 255 is refused at once. Numbers need
// not belong to a named mode; names are searched from 0 up to and including Custom.
std::optional<uint8_t> ToyControls::ModeFromName(std::string_view text) {
  if (auto n = Number(text)) {
    if (*n >= 0 && *n <= 255) return static_cast<uint8_t>(*n);
    return std::nullopt;
  }
  for (int m = 0; m <= static_cast<int>(BLEConstants::Modes::Custom); ++m) {
    if (SameText(text, ToString(static_cast<BLEConstants::Modes>(m)))) return static_cast<uint8_t>(m);
  }
  return std::nullopt;
}

// Controls without arguments test the word count in their branch condition, so "drop now" falls
// through to the unknown control error. Controls with arguments match on the name alone and answer
// a bad argument with their own usage text. The error is written only on failure.
std::optional<ToyControls::Control> ToyControls::Parse(std::string_view line, std::string& error) {
  const auto w = Words(line);
  using K = Control::Kind;
  Control c;
  const auto fail = [&](std::string why) -> std::optional<Control> {
    error = std::move(why);
    return std::nullopt;
  };
  if (w.empty()) return fail("no control given (try help)");
  const std::string_view name = w[0];
  // Stays empty when there is no second word, so the branches can compare it without checking the
  // count first.
  const std::string_view arg = w.size() > 1 ? w[1] : std::string_view();
  const bool oneArg = w.size() == 2;
  if ((name == "on" || name == "off") && w.size() == 1) {
    c.kind = K::Power;
    c.flag = name == "on";
  } else if (name == "range") {
    auto v = OnOff(arg, "in", "out");
    // The count is checked as well as the word, so "range in now" is refused although "in" is
    // valid.
    if (!v || !oneArg) return fail("usage: range in|out");
    c.kind = K::Range;
    c.flag = *v;
  } else if (name == "accept" && w.size() == 1) {
    c.kind = K::Accept;
  } else if (name == "sensor") {
    c.kind = K::Sensor;
    bool found = false;
    for (const auto& [text, sensor] : kSensors) {
      if (oneArg && arg == text) {
        c.sensor = sensor;
        found = true;
      }
    }
    // Reached with found still false for an unknown sensor, a missing one or extra words.
    if (!found) return fail("usage: sensor mouth|release|lift|down|tilt|light|noise");
  } else if (name == "battery") {
    auto n = oneArg ? Number(arg) : std::nullopt;
    if (!n || *n < 0 || *n > 255) return fail("usage: battery N (0..255)");
    c.kind = K::Battery;
    c.number = *n;
  } else if (name == "mode") {
    auto m = oneArg ? ModeFromName(arg) : std::nullopt;
    if (!m) return fail("usage: mode NAME|N (Default, Bathroom, Fridge, Bed, Party, Nighttime, Captive, ... or 0..255)");
    c.kind = K::Mode;
    c.number = *m;
  } else if (name == "silent") {
    auto v = OnOff(arg, "on", "off");
    if (!v || !oneArg) return fail("usage: silent on|off");
    c.kind = K::Silent;
    c.flag = *v;
  } else if (name == "drop" && w.size() == 1) {
    c.kind = K::Drop;
  } else if (name == "accepts") {
    if (oneArg && arg == "this") {
      c.kind = K::AcceptsThis;
    } else if (oneArg && arg == "none") {
      c.kind = K::AcceptsNone;
    } else if (auto id = oneArg ? VirtualToy::ParseId(arg) : std::nullopt) {
      c.kind = K::AcceptsId;
      c.id = *id;
    } else {
      return fail("usage: accepts this|none|ID (ID: 12 hex digits)");
    }
  } else if (name == "forget" && w.size() == 1) {
    c.kind = K::Forget;
  } else if (name == "send") {
    // Takes all the remaining words, unlike the single argument controls, so "send 1A 00" and
    // "send 1A00" give the same two bytes.
    auto bytes = HexBytes(std::vector<std::string_view>(w.begin() + 1, w.end()));
    if (!bytes) return fail("usage: send HEX (bytes as pairs of hex digits, e.g. send 1A 00)");
    c.kind = K::Send;
    c.bytes = std::move(*bytes);
  } else if (name == "state" && w.size() == 1) {
    c.kind = K::State;
  } else if (name == "help" && w.size() == 1) {
    c.kind = K::Help;
  } else {
    return fail(fmt::format("unknown control '{}' (try help)", line));
  }
  return c;
}

// Reads only the fields that belong to the kind and does not check them again. A Control built
// without Parse must keep number within 0 to 255 for Mode, because the cast keeps just the low
// eight bits.
ToyControls::Result ToyControls::Apply(VirtualToy& toy, const Control& c) {
  using K = Control::Kind;
  switch (c.kind) {
    case K::Power: toy.SetPower(c.flag); break;
    case K::Range: toy.SetInRange(c.flag); break;
    case K::Accept: toy.PressAccept(); break;
    case K::Sensor: toy.SensorEvent(c.sensor); break;
    case K::Battery: toy.SetBattery(c.number); break;
    case K::Mode: toy.SetMode(static_cast<uint8_t>(c.number)); break;
    case K::Silent: toy.SetSilent(c.flag); break;
    case K::Drop: toy.DropLink(); break;
    case K::AcceptsThis:
      // There may be no last phone yet, so this must come before the dereference below.
      if (!toy.lastPhone()) return {false, "no phone has asked to authenticate yet"};
      toy.AcceptPhone(*toy.lastPhone());
      break;
    case K::AcceptsNone: toy.AcceptNone(); break;
    case K::AcceptsId: toy.AcceptPhone(c.id); break;
    case K::Forget: toy.Forget(); break;
    case K::Send: toy.SendRaw(c.bytes); break;
    case K::State: return {true, VirtualToy::Describe(toy.state())};
    case K::Help: return {true, std::string(Help())};
  }
  // Controls that only act on the toy end here, with ok true and no text.
  return {};
}

ToyControls::Result ToyControls::Run(VirtualToy& toy, std::string_view line) {
  std::string error;
  auto control = Parse(line, error);
  if (!control) return {false, error};
  return Apply(toy, *control);
}
