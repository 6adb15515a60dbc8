/*
 * Reads a script line by line and runs each command against the desktop host through a command
 * table. Time passes through the commands themselves: those that wait drive the host's loop or
 * step its frames, and the next line is read only once they return. Log lines come in through Line
 * while those frames run and are kept in one bounded queue, which `until` and `never` search and
 * use up. A command returns no value on success and a one-line reason on failure, which Run prints
 * with the line's number and turns into the exit status.
 */
#include "hosts/desktop/DesktopScript.h"

#include <charconv>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "toy/VirtualToy.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/platform/SystemInfo.h"
#include "engine/ui/EventSystem.h"
#include "game/comms/BLEConstants.h"
#include "hosts/desktop/DesktopApp.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/HeadlessUiCommands.h"
#include "hosts/headless/KnownNames.h"
#include "hosts/headless/TargetResolver.h"

namespace {

// The longest wait a line may ask for (a day), as in the headless host.
constexpr double kLongestWait = 86400;
// Lines kept for `until` between matches; older ones go (an hour of use prints a lot).
constexpr std::size_t kKeptLines = 20000;
// How long a toy command waits for a toy process not reached yet.
constexpr double kReachSeconds = 10;

// The whole text has to be a number: "1.5" gives 1.5, while "1.5s", " 2" and the empty text give
// nothing. The test is written !(v >= 0) so that NaN is refused along with negative numbers.
// Infinity gets through, so a caller with an upper limit has to check it itself.
std::optional<double> SecondsOf(std::string_view text) {
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(v >= 0)) return std::nullopt;
  return v;
}

// Returns a view into the same characters, so it lives no longer than they do. A '\r' is dropped
// at the end only, which lets lines with CRLF endings be read too.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// "TEXT [S]" or "\"TEXT\" [S]" after the command word, as the headless host reads them.
CommandTable::Error TextAndLimit(const CommandLine& line, std::string_view usage, std::string& text, double& limit) {
  // limit is written only when the line gives a number, so the caller sets its default before the
  // call.
  std::string_view rest = line.rest(1);
  if (rest.empty()) return Usage(usage);
  // Quotes keep a last number in the text: "ready 5" in quotes is searched whole, and only what
  // follows the closing quote is read as seconds. Anything there that is not a number is a usage
  // error.
  if (rest.front() == '"') {
    auto close = rest.find('"', 1);
    if (close == std::string_view::npos) return fmt::format("{}: the quoted text has no closing '\"'", line.word(0));
    text = std::string(rest.substr(1, close - 1));
    std::string_view after = Trimmed(rest.substr(close + 1));
    if (!after.empty()) {
      auto s = SecondsOf(after);
      if (!s) return Usage(usage);
      limit = *s;
    }
  } else {
    text = std::string(rest);
    // Without quotes a last word that reads as a number is the limit: `until toy ready 5` searches
    // "toy ready" for 5 seconds. With a single word after the command there is no limit to split
    // off, so `until 5` searches for "5".
    if (line.size() >= 3) {
      if (auto s = SecondsOf(line.word(line.size() - 1))) {
        limit = *s;
        text = std::string(Trimmed(rest.substr(0, rest.size() - line.word(line.size() - 1).size())));
      }
    }
  }
  // An empty text would be found in every line, so `until ""` is refused rather than matching at
  // once.
  if (text.empty()) return fmt::format("{}: TEXT is empty", line.word(0));
  if (limit > kLongestWait) return fmt::format("{}: at most {} seconds", line.word(0), kLongestWait);
  return std::nullopt;
}

}  // namespace

DesktopScript::DesktopScript(DesktopHost& host, std::ostream& out, bool keepGoing)
    : host_(host), out_(out), keepGoing_(keepGoing) {
  // Turns a member function into the callable the table stores. It captures this, so the table's
  // entries are tied to this very object.
  auto bind = [this](Error (DesktopScript::*fn)(const CommandLine&)) {
    return [this, fn](const CommandLine& line) { return (this->*fn)(line); };
  };
  table_.Add("Time", "wait", "wait S", "run the window for S more seconds", bind(&DesktopScript::Wait));
  table_.Add("Time", "frames", "frames N", "run N frames", bind(&DesktopScript::Frames));
  table_.Add("Time", "until", "until TEXT [S]", "run until a log line containing TEXT is printed, at most S seconds",
             [this](const CommandLine& l) { return Until(l, false); });
  table_.Add("Time", "never", "never TEXT [S]", "run S seconds; fail if a log line containing TEXT is printed",
             [this](const CommandLine& l) { return Until(l, true); });
  table_.Add("Input", "tap", "tap T", "pointer down and up on T's centre",
             [this](const CommandLine& l) { return Pointer(l, true, true); });
  table_.Add("Input", "press", "press T", "pointer down on T", [this](const CommandLine& l) { return Pointer(l, true, false); });
  table_.Add("Input", "release", "release T", "pointer up on T",
             [this](const CommandLine& l) { return Pointer(l, false, true); });
  table_.Add("Input", "key", "key NAME", "press and release a key", bind(&DesktopScript::Key));
  // focus and pause share one handler, which tells them apart by the command word.
  table_.Add("Environment", "focus", "focus on|off", "the app gains or loses focus", bind(&DesktopScript::Switch));
  table_.Add("Environment", "pause", "pause on|off", "the app is paused or resumed", bind(&DesktopScript::Switch));
  table_.Add("Environment", "perm", "perm grant|deny NAME|all", "a permission granted or denied", bind(&DesktopScript::Perm));
  table_.Add("Toy", "toy", "toy CONTROL", "a control of the virtual toy", bind(&DesktopScript::Toy));
  table_.Add("Queries", "now", "now", "the seconds since the start", [this](const CommandLine& l) -> Error {
    if (l.size() != 1) return Usage("now");
    Answer(fmt::format("now: {:.3f}", host_.now()));
    return std::nullopt;
  });
  table_.Add("Session", "quit", "quit", "end the session (the rest of the script is not run)",
             [this](const CommandLine&) -> Error {
               quit_ = true;
               return std::nullopt;
             });
}

// quit_ is tested before the next line is read, so `quit` leaves the rest of the stream unread.
// The count goes up for skipped lines too, so the number in an error is the line's place in the
// script.
int DesktopScript::Run(std::istream& in) {
  bool failed = false;
  std::string text;
  for (int number = 1; !quit_ && std::getline(in, text); ++number) {
    CommandLine line(text);
    if (line.skipped()) continue;
    Error error;
    // Names the table does not know get the desktop's own message here; a line whose first word is
    // empty still goes to the table for its error.
    if (!table_.Find(line.word(0)) && !line.word(0).empty()) {
      error = fmt::format("'{}' is not one of the desktop's script commands (see docs/headless.md)", line.word(0));
    } else {
      error = table_.Run(line);
    }
    if (error) {
      Answer(fmt::format("error: line {}: {}", number, *error));
      failed = true;
      if (!keepGoing_) break;
    }
    // The window closed (or Ctrl+Q): the session ends there, as after `quit`.
    if (!host_.running()) break;
  }
  // One failure is remembered to the end, so with keepGoing_ a script whose later commands succeed
  // still returns the failed status.
  return failed ? DesktopHost::kFailed : 0;
}

// Called for each console line, whether or not a command is waiting. Beyond kKeptLines the oldest
// line goes, so a text printed very long ago can no longer be found by `until`.
void DesktopScript::Line(std::string_view line) {
  lines_.emplace_back(line);
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

// Flushed at once, so that a program reading the output through a pipe sees each answer when it is
// given.
void DesktopScript::Answer(std::string_view text) {
  out_ << text << '\n';
  out_.flush();
}

// The search goes from the oldest line and stops at the first match. With A, B and C kept, finding
// B drops A and B and leaves C for the next search, so one printed line satisfies only one
// `until`. Without a match nothing is dropped. The search is for plain text and minds upper and
// lower case.
bool DesktopScript::Consume(std::string_view text) {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (it->find(text) != std::string::npos) {
      lines_.erase(lines_.begin(), it + 1);
      return true;
    }
  }
  return false;
}

DesktopScript::Error DesktopScript::Wait(const CommandLine& line) {
  auto s = SecondsOf(line.word(1));
  if (line.size() != 2 || !s) return Usage("wait S (seconds, 0 or more)");
  if (*s > kLongestWait) return fmt::format("wait {}: at most {} seconds", line.word(1), kLongestWait);
  // The end is a point on the host's own clock, and no stop condition is passed.
  host_.RunLoop(host_.now() + *s, nullptr);
  return std::nullopt;
}

// The count goes through SecondsOf, so the floor test is what refuses fractions such as 2.5.
DesktopScript::Error DesktopScript::Frames(const CommandLine& line) {
  auto n = SecondsOf(line.word(1));
  if (line.size() != 2 || !n || *n != std::floor(*n)) return Usage("frames N (0 or more)");
  // Step returning false ends the loop early without an error; Run then checks whether the host is
  // still running.
  for (int i = 0; i < static_cast<int>(*n) && host_.Step(); ++i) {
  }
  return std::nullopt;
}

// Both commands share the queue but treat its past differently: `until` accepts a line printed
// since the last match, before the command was read, while `never` looks only at what comes after
// it starts. Without a number `never` lasts 1 second and `until` at most 30.
DesktopScript::Error DesktopScript::Until(const CommandLine& line, bool never) {
  std::string text;
  double limit = never ? 1 : 30;
  if (auto error = TextAndLimit(line, never ? "never TEXT [S]" : "until TEXT [S]", text, limit)) return error;
  if (never) {
    // Lines from before the command must not count against it.
    lines_.clear();
    bool seen = false;
    // The condition returns false even after a match, so the loop is not cut short and `never`
    // takes its full time. Once seen is set, Consume is no longer called and later lines stay in
    // the queue for the next command.
    host_.RunLoop(host_.now() + limit, [&] {
      seen = seen || Consume(text);
      return false;
    });
    if (seen) return fmt::format("never: '{}' was printed within {} s", text, limit);
    return std::nullopt;
  }
  // The awaited line may have been printed during an earlier command; then no frame is run at all.
  if (Consume(text)) return std::nullopt;
  bool found = false;
  host_.RunLoop(host_.now() + limit, [&] { return found = Consume(text); });
  if (found) return std::nullopt;
  // After a timeout the unmatched lines are dropped, so with keepGoing_ the next `until` starts
  // from new output.
  lines_.clear();
  return fmt::format("until: '{}' was not printed within {} s", text, limit);
}

// The two flags choose the command: both for tap, down alone for press, up alone for release. The
// target is resolved anew each time, so a release goes to where its node is now, not to where the
// press was.
DesktopScript::Error DesktopScript::Pointer(const CommandLine& line, bool down, bool up) {
  const char* command = down && up ? "tap" : down ? "press" : "release";
  std::string after;
  std::string target = HeadlessUiCommands::TakeTarget(line, 1, after);
  // Words left over after the target are refused rather than ignored.
  if (target.empty() || !after.empty()) return Usage(fmt::format("{} T", command));
  auto found = TargetResolver(host_.engine()).Resolve(target);
  if (auto* e = std::get_if<std::string>(&found)) return fmt::format("{}: {}", command, *e);
  const HeadlessTarget& t = std::get<HeadlessTarget>(found);
  if (!t.node || t.kind == HeadlessTarget::Kind::Value) return fmt::format("{}: '{}' is not a node or widget", command, target);
  // Only a pointer going down needs a shown node. A release is accepted on a hidden one, since the
  // press may have been what hid it.
  if (down && !t.node->activeInHierarchy()) return fmt::format("{}: '{}' is not shown", command, target);
  engine::Vector2 at = engine::RectTransform::GetScreenCenter(*t.node);
  host_.ScriptPointer(at, down, up);
  return std::nullopt;
}

// Reads names such as Ctrl+Shift+Left: Ctrl and Shift go to held in that order and Left remains as
// the key. Everything is checked before the first KeyDown, so a refused line leaves no key held
// down.
DesktopScript::Error DesktopScript::Key(const CommandLine& line) {
  if (line.size() != 2) return Usage("key NAME (F12, Left, Right, Escape, Return, Backspace, ...)");
  std::vector<std::string> held;
  std::string_view rest = line.word(1);
  // A '+' at the very end does not split, so in "Ctrl++" the modifier is Ctrl and the key looked
  // up is "+".
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size(); plus = rest.find('+')) {
    std::string_view mod = rest.substr(0, plus);
    std::string name;
    for (std::string_view m : {"Ctrl", "Alt", "Shift"}) {
      if (engine::EventSystem::SameKey(mod, m)) name = m;
    }
    if (name.empty()) return fmt::format("key {}: unknown modifier '{}' (Ctrl, Alt, Shift)", line.word(1), mod);
    held.push_back(name);
    rest = rest.substr(plus + 1);
  }
  std::string name(KnownNames::Key(rest));
  if (name.empty()) return fmt::format("key {}: unknown key (keys: {})", line.word(1), KnownNames::Join(KnownNames::Keys()));
  engine::EventSystem& es = host_.eventSystem();
  for (const std::string& m : held) es.KeyDown(m);
  es.KeyDown(name);
  es.KeyUp(name);
  // Modifiers are let go in the reverse order of pressing, after the key itself.
  for (auto it = held.rbegin(); it != held.rend(); ++it) es.KeyUp(*it);
  return std::nullopt;
}

DesktopScript::Error DesktopScript::Switch(const CommandLine& line) {
  bool focus = line.word(0) == "focus";
  if (line.size() != 2 || (line.word(1) != "on" && line.word(1) != "off")) {
    return Usage(focus ? "focus on|off" : "pause on|off");
  }
  bool on = line.word(1) == "on";
  if (focus) {
    host_.engine().SetFocus(on);
  } else {
    host_.engine().SetPause(on);
  }
  return std::nullopt;
}

// `perm deny all` is refused because the permissions keep a set of denied names and have no entry
// that stands for all of them. Granting all empties that set.
DesktopScript::Error DesktopScript::Perm(const CommandLine& line) {
  if (line.size() != 3 || (line.word(1) != "grant" && line.word(1) != "deny")) return Usage("perm grant|deny NAME|all");
  DesktopPermissions& p = host_.app().permissions();
  bool deny = line.word(1) == "deny";
  if (line.word(2) == "all") {
    if (deny) return Usage("perm grant all");
    p.GrantAll();
  } else {
    p.SetDenied(line.word(2), deny);
  }
  return std::nullopt;
}

// Passes the rest of the line to the radio as it stands; only `accepts this` is rewritten first.
// The radio's own text becomes the answer or the reason of failure.
DesktopScript::Error DesktopScript::Toy(const CommandLine& line) {
  if (line.size() < 2) return Usage("toy on|off|range|drop|silent|accept|accepts|sensor|battery|mode ...");
  SimulatedBLECentral* radio = host_.app().radio();
  if (!radio) return "toy: there is no virtual toy here (--toy none or bluez)";
  std::string control(line.rest(1));
  if (line.size() == 3 && line.word(1) == "accepts" && line.word(2) == "this") {
    // This phone's id, asked or not: the link's once it exists, else the device's.
    std::string id = host_.app().authenticationId();
    if (id.empty()) {
      id = engine::SystemInfo::deviceUniqueIdentifier();
      // The dashes go before the cut, otherwise they would take up places among the characters
      // kept.
      std::erase(id, '-');
      if (id.size() > static_cast<std::size_t>(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION)) {
        id.resize(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION);
      }
    }
    // Checked here so that the message can show the id that was used, which the script line itself
    // does not contain.
    if (!VirtualToy::ParseId(id)) {
      return fmt::format("toy accepts this: this phone's authentication id '{}' is not 12 hexadecimal digits", id);
    }
    control = "accepts " + id;
  }
  // Waits only when there is neither a toy in this process nor a known state of one outside. If
  // the time runs out the control is still passed on, and the radio's result decides.
  if (!radio->virtualToy() && !radio->toyState()) {
    // A toy process is reached in the frames: the first command may come before it is.
    host_.RunLoop(host_.now() + kReachSeconds, [radio] { return radio->toyState().has_value(); });
  }
  auto result = radio->ToyControl(control);
  if (!result.ok) return fmt::format("toy: {}", result.text);
  if (!result.text.empty()) Answer(result.text);
  return std::nullopt;
}
