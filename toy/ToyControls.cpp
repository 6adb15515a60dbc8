/*
 * Turns a typed line such as "battery 40" into a call on the virtual toy, driven by one constant
 * table. Parse splits the line, finds the entry whose word matches and lets that entry's reader
 * check the arguments and fill a Control; Apply then hands the Control to the entry's action, and
 * Run does both in turn. Parsing never touches the toy, so a bad line changes nothing. The help
 * text, the usage messages and the compact button panel are built from the same table, and buttons
 * hold lines in the syntax Parse reads.
 */
#include "toy/ToyControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "game/comms/BLEConstants.h"

namespace {

// The returned views point into the caller's text, so they must not outlive it. Runs of blanks
// count as one separator, and an empty or all-blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing blanks end the skip loop at the end of the line with nothing after them; without
    // this test "drop " would yield "drop" and an empty second word, which Parse would count as an
    // argument.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// Ignores case one byte at a time. The size test comes first because the loop indexes b by a's
// length, and the casts are needed because tolower is undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Accepts a decimal integer only if it fills the whole text: "12" and "-3" pass, while "", "12x",
// "+5" and values too large for int give nullopt. Ranges are left to the callers.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<bool> OnOff(std::string_view word, std::string_view on, std::string_view off) {
  if (word == on) return true;
  if (word == off) return false;
  return std::nullopt;
}

// Hex bytes, written as pairs of digits with or without spaces between bytes ("1A", "1a 00", "1A00").
std::optional<std::vector<uint8_t>> HexBytes(std::span<const std::string_view> words) {
  std::vector<uint8_t> out;
  for (std::string_view word : words) {
    // Checked per word, so a byte can't be split by a space: "1 A" fails although it has two
    // digits. It also keeps the two-character read below inside the word.
    if (word.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < word.size(); i += 2) {
      uint8_t value = 0;
      auto [end, ec] = std::from_chars(word.data() + i, word.data() + i + 2, value, 16);
      // from_chars stops at the first character that isn't a digit and still reports success, so
      // the end position must be compared too. In "0x1A" the first pair "0x" parses as 0 but ends
      // at the x and is refused.
      if (ec != std::errc() || end != word.data() + i + 2) return std::nullopt;
      out.push_back(value);
    }
  }
  // No bytes counts as bad input, so a bare "send" gets the usage message instead of an empty
  // notification.
  if (out.empty()) return std::nullopt;
  return out;
}

using Args = std::span<const std::string_view>;
using Control = ToyControls::Control;
using Result = ToyControls::Result;
using Button = ToyControls::Button;
using State = VirtualToy::State;

// Shared reader for the two-way controls, where the "on" word sets the flag to true: for "range"
// that word is "in". Like the other readers it checks the argument count before indexing and
// returns false on bad input, which Parse turns into the usage message.
bool ReadOnOff(Args args, Control& c, std::string_view on, std::string_view off) {
  if (args.size() != 1) return false;
  auto v = OnOff(args[0], on, off);
  if (!v) return false;
  c.flag = *v;
  return true;
}

// The two conditions are opposites, so exactly one of the pair is shown for a given state. Keep
// them complementary when changing either one; the range and silent pairs work the same way.
constexpr Button kPowerButtons[] = {
    {.label = "Power off", .line = "off", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return s.on; }, .compactAt = 11},
    {.label = "Power on", .line = "on", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return !s.on; }, .compactAt = 12},
};
constexpr Button kRangeButtons[] = {
    {.label = "Out of range", .line = "range out", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return s.inRange; }, .compactAt = 13},
    {.label = "In range", .line = "range in", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return !s.inRange; }, .compactAt = 14},
};
constexpr Button kAcceptButtons[] = {
    {.label = "Accept", .line = "accept", .section = ToyControls::kPairingSection,
     .lit = [](const State& s) { return s.pairingOpen; }, .compactAt = 21},
};
constexpr Button kSensorButtons[] = {
    {.label = "Mouth", .line = "sensor mouth", .section = ToyControls::kSensorSection, .compactAt = 41},
    {.label = "Release", .line = "sensor release", .section = ToyControls::kSensorSection},
    {.label = "Lift", .line = "sensor lift", .section = ToyControls::kSensorSection, .compactAt = 42},
    {.label = "Put down", .line = "sensor down", .section = ToyControls::kSensorSection, .compactAt = 43},
    {.label = "Tilt", .line = "sensor tilt", .section = ToyControls::kSensorSection, .compactAt = 44},
    {.label = "Light", .line = "sensor light", .section = ToyControls::kSensorSection, .compactAt = 45},
    {.label = "Noise", .line = "sensor noise", .section = ToyControls::kSensorSection, .compactAt = 46},
};
// The step buttons build their line from the current level and clamp it, so the result stays
// within the 0..255 that the reader accepts: from 10, "Battery -25" gives "battery 0", and from
// 240, "Battery +25" gives "battery 255".
constexpr Button kBatteryButtons[] = {
    {.label = "Battery -25",
     .lineFor = [](const State& s) { return fmt::format("battery {}", std::max(0, s.battery - 25)); },
     .section = ToyControls::kBatterySection},
    {.label = "Battery +25",
     .lineFor = [](const State& s) { return fmt::format("battery {}", std::min(255, s.battery + 25)); },
     .section = ToyControls::kBatterySection},
    {.label = "Low (10)", .line = "battery 10", .section = ToyControls::kBatterySection},
    {.label = "Low battery", .line = "battery 10", .compactAt = 33},
    {.label = "Full battery", .line = "battery 200", .compactAt = 34},
};
constexpr Button kModeButtons[] = {
    {.label = "Default", .line = "mode Default", .section = ToyControls::kModeSection},
    {.label = "Bathroom", .line = "mode Bathroom", .section = ToyControls::kModeSection},
    {.label = "Fridge", .line = "mode Fridge", .section = ToyControls::kModeSection},
    {.label = "Bed", .line = "mode Bed", .section = ToyControls::kModeSection},
    {.label = "Party", .line = "mode Party", .section = ToyControls::kModeSection},
    {.label = "Nighttime", .line = "mode Nighttime", .section = ToyControls::kModeSection},
    {.label = "Captive", .line = "mode Captive", .section = ToyControls::kModeSection},
    {.label = "Custom", .line = "mode Custom", .section = ToyControls::kModeSection},
};
constexpr Button kSilentButtons[] = {
    {.label = "Go silent", .line = "silent on", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return !s.silent; }, .compactAt = 31},
    {.label = "Answer again", .line = "silent off", .section = ToyControls::kPowerSection,
     .shown = [](const State& s) { return s.silent; }, .compactAt = 32},
};
constexpr Button kDropButtons[] = {
    {.label = "Drop link", .line = "drop", .section = ToyControls::kPowerSection, .compactAt = 24},
};
constexpr Button kAcceptsButtons[] = {
    {.label = "Accept this phone", .line = "accepts this", .section = ToyControls::kPairingSection, .compactAt = 22},
    {.label = "Accept nobody", .line = "accepts none", .section = ToyControls::kPairingSection, .compactAt = 23},
};
constexpr Button kForgetButtons[] = {
    {.label = "Forget all", .line = "forget", .section = ToyControls::kPairingSection},
};

// What "accepts" read: this phone, nobody, or the id.
enum Accepts { kThis, kNone, kId };

// An entry without a reader takes no arguments. Parse stops at the first entry containing the
// word, so a word should occur in only one entry. Table order is also the order of the help list.
constexpr ToyControls::Entry kTable[] = {
    {.words = "on|off",
     .help = "power the toy on or off",
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SetPower(c.word == "on"); },
     .buttons = kPowerButtons},
    {.words = "range",
     .args = "in|out",
     .help = "bring the toy into or out of radio range",
     .read = [](Args args, Control& c) { return ReadOnOff(args, c, "in", "out"); },
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SetInRange(c.flag); },
     .buttons = kRangeButtons},
    {.words = "accept",
     .help = "press the toy's accept control",
     .act = [](VirtualToy& toy, const Control&, Result&) { toy.PressAccept(); },
     .buttons = kAcceptButtons},
    {.words = "sensor",
     .args = "mouth|release|lift|down|tilt|light|noise",
     .help = "a sensor event",
     .read = [](Args args, Control& c) {
       auto sensor = args.size() == 1 ? VirtualToy::SensorNamed(args[0]) : std::nullopt;
       if (!sensor) return false;
       c.sensor = *sensor;
       return true;
     },
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SensorEvent(c.sensor); },
     .buttons = kSensorButtons},
    {.words = "battery",
     .args = "N",
     .help = "set the battery level (0..255)",
     .read = [](Args args, Control& c) {
       auto n = args.size() == 1 ? Number(args[0]) : std::nullopt;
       // Tested on the int before anything is stored, so "battery 256" is refused and not wrapped
       // to 0.
       if (!n || *n < 0 || *n > 255) return false;
       c.number = *n;
       return true;
     },
     .usageNote = " (0..255)",
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SetBattery(c.number); },
     .buttons = kBatteryButtons},
    {.words = "mode",
     .args = "NAME|N",
     .help = "start a mode on the toy itself (Default stops)",
     .read = [](Args args, Control& c) {
       auto m = args.size() == 1 ? ToyControls::ModeFromName(args[0]) : std::nullopt;
       if (!m) return false;
       c.number = *m;
       return true;
     },
     .usageNote = " (Default, Bathroom, Fridge, Bed, Party, Nighttime, Captive, ... or 0..255)",
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SetMode(static_cast<uint8_t>(c.number)); },
     .buttons = kModeButtons},
    {.words = "silent",
     .args = "on|off",
     .help = "stop answering while the link stays up",
     .read = [](Args args, Control& c) { return ReadOnOff(args, c, "on", "off"); },
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SetSilent(c.flag); },
     .buttons = kSilentButtons},
    {.words = "drop",
     .help = "drop the link",
     .act = [](VirtualToy& toy, const Control&, Result&) { toy.DropLink(); },
     .buttons = kDropButtons},
    {.words = "accepts",
     .args = "this|none|ID",
     .help = "accept the last phone that asked (or a 12-digit id) / nobody",
     .read = [](Args args, Control& c) {
       if (args.size() != 1) return false;
       if (args[0] == "this") {
         // Only the choice is recorded here; which phone "this" means is looked up when the
         // control is applied, so a phone that asks between Parse and Apply counts.
         c.number = kThis;
       } else if (args[0] == "none") {
         c.number = kNone;
       } else if (auto id = VirtualToy::ParseId(args[0])) {
         c.number = kId;
         c.id = *id;
       } else {
         return false;
       }
       return true;
     },
     .usageNote = " (ID: 12 hex digits)",
     .act = [](VirtualToy& toy, const Control& c, Result& answer) {
       if (c.number == kNone) {
         toy.AcceptNone();
       } else if (c.number == kId) {
         toy.AcceptPhone(c.id);
       } else if (!toy.lastPhone()) {
         // With no phone recorded there is nothing to dereference, so the answer becomes a failure
         // and the accepted phones are left alone.
         answer = {false, "no phone has asked to authenticate yet"};
       } else {
         toy.AcceptPhone(*toy.lastPhone());
       }
     },
     .buttons = kAcceptsButtons},
    {.words = "forget",
     .help = "forget the accepted phones and the alarm",
     .act = [](VirtualToy& toy, const Control&, Result&) { toy.Forget(); },
     .buttons = kForgetButtons},
    {.words = "send",
     .args = "HEX",
     .help = "send these bytes as one notification, whatever they are",
     .read = [](Args args, Control& c) {
       // Takes all the arguments, not just one, since the bytes may be spread over several words.
       // The result owns its bytes and doesn't depend on the typed line.
       auto bytes = HexBytes(args);
       if (!bytes) return false;
       c.bytes = std::move(*bytes);
       return true;
     },
     .usageNote = " (bytes as pairs of hex digits, e.g. send 1A 00)",
     .act = [](VirtualToy& toy, const Control& c, Result&) { toy.SendRaw(c.bytes); }},
    {.words = "state",
     .help = "show the toy's state",
     .act = [](VirtualToy& toy, const Control&, Result& answer) { answer.text = VirtualToy::Describe(toy.state()); }},
    {.words = "help",
     .help = "this list",
     .act = [](VirtualToy&, const Control&, Result& answer) { answer.text = ToyControls::Help(); }},
};

// An entry's words ("on|off") one by one.
std::vector<std::string_view> WordsOf(std::string_view words) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  // The test is <= and the step goes one past the bar, so the last word is taken before the loop
  // ends. For "on|off" at goes 0, 3, 7: "on", then "off", then 7 exceeds the length 6. A text
  // without a bar gives itself as the only word.
  while (at <= words.size()) {
    std::size_t end = words.find('|', at);
    if (end == std::string_view::npos) end = words.size();
    out.push_back(words.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

}  // namespace

std::span<const ToyControls::Entry> ToyControls::Table() { return kTable; }

// Gathers the buttons with a positive compactAt from all entries and orders them by it, so the
// panel can mix entries: "Accept" (21) comes before "Accept this phone" (22), then "Drop link"
// (24). Buttons left at zero, such as "Release", don't appear. Equal positions would keep table
// order.
std::vector<ToyControls::Button> ToyControls::CompactPanel() {
  std::vector<Button> buttons;
  for (const Entry& e : kTable) {
    for (const Button& b : e.buttons) {
      if (b.compactAt > 0) buttons.push_back(b);
    }
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const Button& a, const Button& b) { return a.compactAt < b.compactAt; });
  return buttons;
}

// The separator goes only between alternative words: with " | " the first entry reads "on | off",
// as in the help list, while Parse passes "|" for its one-line errors.
std::string ToyControls::Usage(const Entry& entry, std::string_view between) {
  std::string usage;
  for (std::string_view word : WordsOf(entry.words)) usage += fmt::format("{}{}", usage.empty() ? "" : between, word);
  if (!entry.args.empty()) usage += fmt::format(" {}", entry.args);
  return usage;
}

std::string_view ToyControls::Help() {
  // The help column starts here; a longer usage has its help on the next line.
  constexpr std::size_t kColumn = 28;
  // Built on the first call and kept for the rest of the program, which is what makes returning a
  // view of it valid.
  static const std::string help = [] {
    std::string text;
    for (const Entry& e : kTable) {
      const std::string usage = Usage(e, " | ");
      if (!text.empty()) text += '\n';
      text += usage;
      // Strictly less, so at least one space separates usage and help. "range in|out" has 12
      // characters and gets 16 spaces; the usage of "sensor" is longer than the column and its
      // help moves to the next line.
      if (usage.size() < kColumn) {
        text += std::string(kColumn - usage.size(), ' ');
      } else {
        text += '\n' + std::string(kColumn, ' ');
      }
      text += e.help;
    }
    return text;
  }();
  return help;
}

std::optional<uint8_t> ToyControls::ModeFromName(std::string_view text) {
  // Numbers are tried first and may exceed the named modes, up to 255. A number outside the range
  // fails at once and isn't compared with the names.
  if (auto n = Number(text)) {
    if (*n >= 0 && *n <= 255) return static_cast<uint8_t>(*n);
    return std::nullopt;
  }
  for (int m = 0; m <= static_cast<int>(BLEConstants::Modes::Custom); ++m) {
    // Mode names match in any case, so "party" works, unlike the control words, which Parse
    // compares exactly.
    if (SameText(text, ToString(static_cast<BLEConstants::Modes>(m)))) return static_cast<uint8_t>(m);
  }
  return std::nullopt;
}

// Sets error only when it returns nullopt; on success the caller's string is untouched.
std::optional<ToyControls::Control> ToyControls::Parse(std::string_view line, std::string& error) {
  const auto w = Words(line);
  if (w.empty()) {
    error = "no control given (try help)";
    return std::nullopt;
  }
  // Needs at least one word, which the check above ensures. The span refers to w, so the arguments
  // are valid only during this call, and readers must copy what they keep.
  const Args args = std::span<const std::string_view>(w).subspan(1);
  for (const Entry& e : kTable) {
    const auto words = WordsOf(e.words);
    const auto word = std::find(words.begin(), words.end(), w[0]);
    if (word == words.end()) continue;
    Control c;
    c.entry = &e;
    // Takes the table's copy of the word, not the one in the line, so the Control can outlive the
    // typed text. The action for "on|off" relies on it to tell the two apart.
    c.word = *word;
    if (!e.read && args.empty()) return c;
    // Arguments after a control that takes none, as in "drop now", end the search and give the
    // error below, which quotes the whole line.
    if (!e.read) break;
    if (e.read(args, c)) return c;
    error = fmt::format("usage: {}{}", Usage(e, "|"), e.usageNote);
    return std::nullopt;
  }
  error = fmt::format("unknown control '{}' (try help)", line);
  return std::nullopt;
}

ToyControls::Result ToyControls::Apply(VirtualToy& toy, const Control& c) {
  Result answer;
  // Guards against a Control that didn't come from Parse and has no entry to call.
  if (!c.entry || !c.entry->act) return {false, "no control given (try help)"};
  c.entry->act(toy, c, answer);
  return answer;
}

// A line that fails to parse returns its error as the answer, without reaching the toy.
ToyControls::Result ToyControls::Run(VirtualToy& toy, std::string_view line) {
  std::string error;
  auto control = Parse(line, error);
  if (!control) return {false, error};
  return Apply(toy, *control);
}
