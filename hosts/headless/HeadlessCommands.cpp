/*
 * Turns the words of a command line into calls on the running app. Register fills the command
 * table with handlers bound to this object; a handler checks its words, acts through app_, prints
 * answers through console_, and returns nothing on success or the reason it failed. Among the
 * handlers here, virtual time moves only in the time commands and before a link call made ahead of
 * the first frame. The until and never commands share one parser and read the console's printed
 * lines, so their results depend on what was logged.
 */
#include "hosts/headless/HeadlessCommands.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_bluez/BluezNames.h"
#include "devices/ble_bluez/BluezToyControls.h"
#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/devices/Devices.h"
#include "engine/devices/ICamera.h"
#include "engine/devices/IMicrophone.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/comms/BLEManager.h"
#include "game/comms/BLEManagerCommands.h"
#include "hosts/headless/HeadlessApp.h"
#include "hosts/headless/HeadlessConsole.h"
#include "hosts/headless/HeadlessMediaCommands.h"
#include "hosts/headless/LinkLog.h"
#include "toy/ToyControls.h"

namespace {

// The longest a single time command may run: a day of virtual time.
constexpr double kMaxSeconds = 86400;
// Must stay within the range of int: Frames checks against it before narrowing its number for
// RunFrames.
constexpr long long kMaxFrames = 10'000'000;
constexpr double kDefaultUntilSeconds = 30;

std::optional<bool> OnOff(std::string_view word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

// The whole word has to be a number, so "2.5" and "1e3" pass while "2s" fails because parsing
// stops at the "s". from_chars also reads "inf" and "nan", which the isfinite test refuses along
// with negative values.
std::optional<double> Seconds(std::string_view word) {
  double v = 0;
  if (word.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// Takes negative numbers, so callers check their own range. "3.5" fails because parsing stops at
// the point, and a number too big for long long fails through ec.
std::optional<long long> WholeNumber(std::string_view word) {
  long long v = 0;
  if (word.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

// A carriage return is dropped at the end only, where a line with CRLF ending would leave one.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

HeadlessCommands::HeadlessCommands(HeadlessApp& app, HeadlessConsole& console)
    : app_(app), console_(console), ui_(app, console) {}

// Help lists the groups in the order they are first used, so the order of these calls is the order
// of its sections. The table must not run a command after this object is gone, since the handlers
// capture this.
void HeadlessCommands::Register(CommandTable& t) {
  // Kept for the help handler, which asks for the text when it runs and so also lists commands
  // added later.
  table_ = &t;
  auto bind = [this](Error (HeadlessCommands::*fn)(const CommandLine&)) {
    return [this, fn](const CommandLine& line) { return (this->*fn)(line); };
  };

  t.Add("Time", "wait", "wait S", "run frames until S more virtual seconds have passed", bind(&HeadlessCommands::Wait));
  t.Add("Time", "frames", "frames N", "run N frames", bind(&HeadlessCommands::Frames));
  t.Add("Time", "until", "until TEXT [S]",
        "run frames until a log line containing TEXT is printed (at most S s, default 30)",
        bind(&HeadlessCommands::Until));
  t.AddHelpLine("Time", "until \"TEXT\" [S]", "the same; quotes keep blanks and a trailing number in TEXT");
  t.Add("Time", "never", "never TEXT [S]", "run S seconds of frames (default 1); fail if a log line containing TEXT is printed",
        bind(&HeadlessCommands::Never));

  ui_.RegisterInput(t);

  t.Add("Environment", "focus", "focus on|off", "the app gains or loses focus", bind(&HeadlessCommands::Focus));
  t.Add("Environment", "pause", "pause on|off", "the app is paused or resumed", bind(&HeadlessCommands::Pause));
  t.Add("Environment", "bluetooth", "bluetooth on|off", "the phone's Bluetooth radio",
        bind(&HeadlessCommands::Bluetooth));
  t.Add("Environment", "device", "device os|model|id|language|locale TEXT",
        "what device information reports from now on", bind(&HeadlessCommands::Device));
  ui_.RegisterEnvironment(t);
  RegisterMediaCommands(t, app_);

  // The toy's own controls, from its table; "help" is the table's own list.
  bool first = true;
  // One handler serves all the toy's controls. Only the first entry listed adds the "toy" command;
  // the others become help lines, since adding the same name again would replace the command.
  for (const ToyControls::Entry& entry : ToyControls::Table()) {
    if (entry.words == "help") continue;
    const std::string usage = "toy " + ToyControls::Usage(entry, "|");
    if (first) {
      t.Add("Toy", "toy", usage, std::string(entry.help), bind(&HeadlessCommands::Toy));
    } else {
      t.AddHelpLine("Toy", usage, std::string(entry.help));
    }
    first = false;
  }
  t.AddHelpLine("Toy", "toy accepts this", "here: this app's phone, whether it asked or not");
  t.AddHelpLine("Toy", "toy help", "the toy's own list of its controls");
  // Help lines only: the Toy handler passes the words on as they stand, so these controls need no
  // command of their own.
  for (const auto& c : bluez::kStandInControls) {
    t.AddHelpLine("Toy", fmt::format("toy {}", c.usage), fmt::format("--toy bluez with doda-toy --bluez: {}", c.help));
  }

  t.Add("Link", "link", "link METHOD ARG...", "call the toy link's operation METHOD ('link' alone lists them)",
        bind(&HeadlessCommands::Link));

  ui_.RegisterQueries(t);
  t.Add("Queries", "state", "state", "the link's and the toy's state, and whether the camera and the microphone are open", bind(&HeadlessCommands::State));
  t.Add("Queries", "now", "now", "the virtual seconds since the start, as --log-time prints them",
        bind(&HeadlessCommands::Now));
  t.Add("Queries", "traffic", "traffic",
        "every link of the simulated radio: subscriptions, writes sent and writes the toy received",
        bind(&HeadlessCommands::Traffic));
  t.Add("Queries", "prefs", "prefs", "every key of the preference store", bind(&HeadlessCommands::Prefs));
  t.AddHelpLine("Queries", "prefs set KEY int|float|text VALUE", "store a value (float takes nan and inf)");
  t.AddHelpLine("Queries", "prefs delete KEY", "remove a key from the preference store");
  t.Add("Queries", "savelog", "savelog PATH", "save the toy link's log to the file PATH (for a bug report)",
        bind(&HeadlessCommands::SaveLog));
  t.Add("Queries", "help", "help", "this list", [this](const CommandLine&) -> Error {
    console_.Answer(table_->HelpText());
    return std::nullopt;
  });
  ui_.RegisterScene(t);
}

HeadlessCommands::Error HeadlessCommands::Wait(const CommandLine& line) {
  auto s = Seconds(line.word(1));
  if (line.size() != 2 || !s) return Usage("wait S (seconds, 0 or more)");
  // Too long a wait is refused, not shortened, so a script never goes on after less time than it
  // asked for.
  if (*s > kMaxSeconds) return fmt::format("wait {}: at most {} seconds", line.word(1), kMaxSeconds);
  app_.engine().RunFor(*s);
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Frames(const CommandLine& line) {
  auto n = WholeNumber(line.word(1));
  if (line.size() != 2 || !n || *n < 0) return Usage("frames N (0 or more)");
  if (*n > kMaxFrames) return fmt::format("frames {}: at most {} frames", *n, kMaxFrames);
  app_.engine().RunFrames(static_cast<int>(*n));
  return std::nullopt;
}

// Reads TEXT and an optional number of seconds for until and never. The caller puts its default in
// limit, which changes only when the line gives a number. Quoted text ends at the next quote:
// "step 5" in quotes is all text and keeps the default, whereas step 5 without quotes means the
// text "step" for 5 seconds.
HeadlessCommands::Error HeadlessCommands::TextAndSeconds(const CommandLine& line, std::string_view usage,
                                                        std::string& text, double& limit) {
  std::string_view rest = line.rest(1);
  if (rest.empty()) return Usage(usage);
  if (rest.front() == '"') {
    auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return fmt::format("{}: the quoted text has no closing '\"'", line.word(0));
    text = std::string(rest.substr(1, close - 1));
    std::string_view after = TrimBlanks(rest.substr(close + 1));
    if (!after.empty()) {
      // After the closing quote only a number may follow; anything else is a usage error, not more
      // text.
      auto s = Seconds(after);
      if (!s) return Usage(usage);
      limit = *s;
    }
  } else {
    text = std::string(rest);
    // Three words are the least that can hold the command, a text and a number. With only two, as
    // in "until 5", the number is itself the text to look for.
    if (line.size() >= 3) {
      if (auto s = Seconds(line.word(line.size() - 1))) {
        limit = *s;
        // Cuts the last word off the raw text, which keeps the blanks inside it: "connected 5" has
        // 11 characters, the first 10 are "connected " and trimming leaves "connected".
        text = std::string(TrimBlanks(rest.substr(0, rest.size() - line.word(line.size() - 1).size())));
      }
    }
  }
  // Catches a pair of quotes with nothing between them. An empty text is contained in any line, so
  // a search for it would tell nothing.
  if (text.empty()) return fmt::format("{}: TEXT is empty", line.word(0));
  if (limit > kMaxSeconds) return fmt::format("{}: at most {} seconds", line.word(0), kMaxSeconds);
  return std::nullopt;
}

// Runs one frame at a time and looks at the console after each, so the app stops at the end of the
// frame that printed the text. The same cursor is passed to each ConsumeThrough call of one
// command.
HeadlessCommands::Error HeadlessCommands::Until(const CommandLine& line) {
  std::string text;
  double limit = kDefaultUntilSeconds;
  if (auto error = TextAndSeconds(line, "until TEXT [S]", text, limit)) return error;

  std::size_t cursor = 0;
  // Looks before running anything: a match here ends the command with no virtual time passed. With
  // a limit of 0 this is the only look, as the loop below does not run.
  if (console_.ConsumeThrough(text, cursor)) return std::nullopt;
  engine::Engine& e = app_.engine();
  // The small slack absorbs rounding. Ten steps of 0.1 added up as doubles come to
  // 0.9999999999999999, which without it would cost an eleventh frame for a limit of 1 second.
  const double end = e.unscaledTime() + limit - 1e-9;
  while (e.unscaledTime() < end) {
    e.RunFrame();
    if (console_.ConsumeThrough(text, cursor)) return std::nullopt;
  }
  // A failed until uses up the pending lines too, so that the next one does not start on output
  // from before the failure.
  console_.ConsumeAll();
  return fmt::format("until: '{}' was not printed within {} s", text, limit);
}

// Runs the full time even after a match, so the failure can say how many lines matched out of all
// those printed meanwhile.
HeadlessCommands::Error HeadlessCommands::Never(const CommandLine& line) {
  std::string text;
  double limit = 1;
  if (auto error = TextAndSeconds(line, "never TEXT [S]", text, limit)) return error;
  const std::size_t before = console_.linesPrinted();
  std::size_t seen = 0;
  // Counts matches into seen for as long as it lives, so it has to exist before RunFor. seen is
  // declared first and therefore outlives it.
  HeadlessConsole::Watch watch(console_, text, seen);
  app_.engine().RunFor(limit);
  if (seen > 0) {
    return fmt::format("never: '{}' was printed ({} of {} lines in {} s)", text, seen,
                       console_.linesPrinted() - before, limit);
  }
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Focus(const CommandLine& line) {
  auto on = OnOff(line.word(1));
  if (line.size() != 2 || !on) return Usage("focus on|off");
  app_.engine().SetFocus(*on);
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Pause(const CommandLine& line) {
  auto on = OnOff(line.word(1));
  if (line.size() != 2 || !on) return Usage("pause on|off");
  app_.engine().SetPause(*on);
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Bluetooth(const CommandLine& line) {
  auto on = OnOff(line.word(1));
  if (line.size() != 2 || !on) return Usage("bluetooth on|off");
  // The app has at most one of the two radios, so the order of these tests only decides which null
  // is seen first.
  if (BluezCentral* bluez = app_.bluez()) {
    bluez->SetPowered(*on);
    return std::nullopt;
  }
  SimulatedBLECentral* radio = app_.radio();
  if (!radio) return "bluetooth: there is no radio (--toy none)";
  radio->SetBluetooth(*on);
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Device(const CommandLine& line) {
  static constexpr std::string_view kUsage = "device os|model|id|language|locale TEXT";
  std::string_view what = line.word(1);
  // The value is the rest of the line, so it may hold blanks: "device model Test Phone" gives
  // "Test Phone".
  std::string_view value = line.rest(2);
  if (value.empty()) return Usage(kUsage);
  using engine::DeviceInfoField;
  DeviceInfoField field;
  if (what == "os") {
    field = DeviceInfoField::OperatingSystem;
  } else if (what == "model") {
    field = DeviceInfoField::Model;
  } else if (what == "id") {
    field = DeviceInfoField::UniqueIdentifier;
  } else if (what == "language") {
    field = DeviceInfoField::Language;
  } else if (what == "locale") {
    field = DeviceInfoField::Locale;
  } else {
    return Usage(kUsage);
  }
  if (!engine::SystemInfo::Override(field, value)) {
    return fmt::format("device language: unknown language '{}' (English, German, French, ...)", value);
  }
  return std::nullopt;
}

// Passes the words after "toy" to whichever toy the app has, over BlueZ or through the simulated
// radio. Only "accepts this" is rewritten on the way. A control that succeeds without text prints
// nothing.
HeadlessCommands::Error HeadlessCommands::Toy(const CommandLine& line) {
  if (line.size() < 2) {
    std::string words;
    for (const ToyControls::Entry& entry : ToyControls::Table()) words += (words.empty() ? "" : "|") + std::string(entry.words);
    return Usage(fmt::format("toy {} ... (see 'help')", words));
  }
  SimulatedBLECentral* radio = app_.radio();
  BluezToyControls* bluezToy = app_.bluezToy();
  if (!radio && !bluezToy) return "toy: there is no toy (--toy none)";
  std::string control(line.rest(1));
  if (line.size() == 3 && line.word(1) == "accepts" && line.word(2) == "this") {
    // The toy's own "this" is the last phone that asked; here it is this app's phone, asked or not.
    std::string id = app_.authenticationId();
    // The id can be something else than hexadecimal: after "device id my-phone" and before the
    // link exists it is "myphone". It is refused here, with the id in the message, before anything
    // reaches the toy.
    if (!VirtualToy::ParseId(id)) {
      return fmt::format("toy accepts this: this phone's authentication id '{}' is not 12 hexadecimal digits", id);
    }
    control = "accepts " + id;
  }
  if (bluezToy) {
    auto result = bluezToy->Run(control);
    if (!result.ok) return fmt::format("toy: {}", result.text);
    if (!result.text.empty()) console_.Answer(result.text);
    return std::nullopt;
  }
  auto result = radio->ToyControl(control);
  if (!result.ok) return fmt::format("toy: {}", result.text);
  if (!result.text.empty()) console_.Answer(result.text);
  return std::nullopt;
}

// Calls an operation of the link by name, with the words from the third on as its arguments.
// Without a name it only lists the signatures, which needs neither a link nor a frame.
HeadlessCommands::Error HeadlessCommands::Link(const CommandLine& line) {
  if (line.size() < 2) {
    // One operation a line, with its signatures.
    for (const std::string& name : BLEManagerCommands::Names()) {
      std::string signatures;
      for (const std::string& s : BLEManagerCommands::Signatures(name)) signatures += (signatures.empty() ? "" : " | ") + s;
      console_.Answer(signatures);
    }
    return std::nullopt;
  }
  // The link is called as a screen of the running app would: the app has had its first frame
  // (the link's creation and StartBLE) before the call.
  if (app_.engine().frameCount() == 0) app_.engine().RunFrame();
  BLEManager* manager = app_.bleManager();
  if (!manager) return "link: the toy link does not exist";
  std::vector<std::string> args;
  for (std::size_t i = 2; i < line.size(); ++i) args.emplace_back(line.word(i));
  auto result = BLEManagerCommands::Invoke(*manager, line.word(1), args);
  if (!result.ok()) return fmt::format("link {}: {}", line.word(1), result.text);
  // An operation that gives no text prints nothing, so a missing answer line still means success.
  if (!result.text.empty()) console_.Answer(fmt::format("{} = {}", line.word(1), result.text));
  return std::nullopt;
}

// Reports what it finds and does not fail on it: a missing link or an unreachable toy is an answer
// line, so a script goes on. Only extra words are an error.
HeadlessCommands::Error HeadlessCommands::State(const CommandLine& line) {
  if (line.size() != 1) return Usage("state");
  if (BLEManager* m = app_.bleManager()) {
    console_.Answer(fmt::format(
        "link: connected={} authenticated={} hw={} address={} disableBabbleBack={} isStayingInAppMode={}",
        m->IsConnectedToToy(), m->IsAuthenticated(), ToString(m->BLEIsOn()),
        m->deviceAddress().empty() ? "none" : m->deviceAddress(), m->disableBabbleBack, m->isStayingInAppMode));
  } else {
    console_.Answer("link: none");
  }
  SimulatedBLECentral* radio = app_.radio();
  // BlueZ is asked first because radio is null there too, and the next test would then report
  // "none" for a toy that exists.
  if (BluezToyControls* bluezToy = app_.bluezToy()) {
    auto result = bluezToy->Run("state");
    console_.Answer(result.ok ? "toy: " + result.text : "toy: unreachable");
  } else if (!radio) {
    console_.Answer("toy: none");
  } else if (auto toy = radio->toyState()) {
    // toyState() can be empty although there is a radio; that case is told apart from having no
    // toy and printed as "unreachable".
    console_.Answer("toy: " + VirtualToy::Describe(*toy));
  } else {
    console_.Answer("toy: unreachable");
  }
  console_.Answer(fmt::format("devices: camera={} microphone={}",
                              engine::Devices::camera()->isPlaying() ? "open" : "closed",
                              engine::Devices::microphone()->isOpen() ? "open" : "closed"));
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Now(const CommandLine& line) {
  if (line.size() != 1) return Usage("now");
  console_.Answer(fmt::format("now: {:.3f}", app_.now()));
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::Traffic(const CommandLine& line) {
  if (line.size() != 1) return Usage("traffic");
  if (app_.bluez()) return "traffic: only the simulated radio counts its traffic (--toy sim)";
  SimulatedBLECentral* radio = app_.radio();
  if (!radio) return "traffic: there is no radio (--toy none)";
  const auto links = radio->traffic();
  console_.Answer(fmt::format("traffic: links={}", links.size()));
  // Picks one counter of the toy's side through a member pointer. Without the toy's counts it
  // gives "?", not 0, so "writes=5 delivered=?" cannot be mistaken for five lost writes.
  auto known = [](const std::optional<VirtualToy::Received>& r, uint64_t VirtualToy::Received::*field) {
    return r ? std::to_string((*r).*field) : std::string("?");
  };
  for (const auto& t : links) {
    console_.Answer(fmt::format(
        "link {}: up={} subscriptions={} writes={} bytes={} delivered={} deliveredBytes={} toySubscriptions={} end={}",
        t.number, t.up, t.subscriptions, t.writes, t.bytes, known(t.delivered, &VirtualToy::Received::writes),
        known(t.delivered, &VirtualToy::Received::bytes), known(t.delivered, &VirtualToy::Received::subscriptions),
        t.end.empty() ? "live" : t.end));
  }
  return std::nullopt;
}

HeadlessCommands::Error HeadlessCommands::SaveLog(const CommandLine& line) {
  // Takes the rest of the line, so a path with blanks works, with or without quotes around it.
  std::string_view path = CommandLine::Unquote(line.rest(1));
  if (path.empty()) return Usage("savelog PATH");
  LinkLog::Result r = LinkLog::Save(std::filesystem::path(path));
  if (!r.ok) return fmt::format("savelog: {}", r.error);
  console_.Answer(fmt::format("savelog: {} lines saved to {}", r.lines, path));
  return std::nullopt;
}

// Without further words it lists the store, with "delete" it removes one key, and with "set" it
// stores a value of the type named. The value is checked in full before the store is touched, so a
// refused line changes nothing.
HeadlessCommands::Error HeadlessCommands::Prefs(const CommandLine& line) {
  static constexpr std::string_view kUsage = "prefs, prefs set KEY int|float|text VALUE, prefs delete KEY";
  if (line.size() >= 2) {
    std::string key(line.word(2));
    if (line.word(1) == "delete" && line.size() == 3) {
      engine::PlayerPrefs::DeleteKey(key);
      return std::nullopt;
    }
    // Five words are the least for a set: prefs, set, KEY, the type and the value. An empty text
    // therefore cannot be stored this way.
    if (line.word(1) != "set" || line.size() < 5) return Usage(kUsage);
    std::string_view kind = line.word(3);
    std::string_view value = line.word(4);
    if (kind == "text") {
      // Text is the rest of the line and may have several words; int and float insist on exactly
      // five words, so a stray one is an error there.
      engine::PlayerPrefs::SetString(key, line.rest(4));
    } else if (kind == "int") {
      auto n = WholeNumber(value);
      // The range is checked on the wide number before the cast: 3000000000 parses as long long
      // but is above 2147483647 and is refused, not wrapped.
      if (line.size() != 5 || !n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) {
        return fmt::format("prefs set {} int {}: expected a 32-bit whole number", key, line.rest(4));
      }
      engine::PlayerPrefs::SetInt(key, static_cast<int>(*n));
    } else if (kind == "float") {
      // Any float, nan and inf included: for scenarios of damaged stored values.
      float v = 0;
      // Unlike Seconds there is no isfinite test, so "nan" and "inf" go through. A finite number
      // too big for a float, such as 1e50, is still refused through ec.
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
      if (line.size() != 5 || ec != std::errc() || end != value.data() + value.size()) {
        return fmt::format("prefs set {} float {}: expected a number (nan and inf allowed)", key, line.rest(4));
      }
      engine::PlayerPrefs::SetFloat(key, v);
    } else {
      return Usage(kUsage);
    }
    return std::nullopt;
  }
  for (const auto& entry : engine::PlayerPrefs::Keys()) console_.Answer(fmt::format("{} = {}", entry.key, entry.value));
  return std::nullopt;
}
