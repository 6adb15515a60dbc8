/*
 * Carries out command lines that touch the UI, set the phone's state or ask about the scene. The
 * Register methods bind command words to handlers, which parse the line, resolve its target and
 * return an error text or nothing. Most input handlers only queue a step in HeadlessInput, which
 * runs at the start of a coming frame, so success means queued rather than done. The scene can
 * change in between, so those steps hold engine::Ref handles and test them again. Environment
 * commands act at once, queries answer on the console, and `changes` runs frames itself.
 */
#include "hosts/headless/HeadlessUiCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessWebView.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "game/AppComposition.h"
#include "game/ui/SubMenus.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"
#include "hosts/headless/HeadlessApp.h"
#include "hosts/headless/HeadlessConsole.h"
#include "hosts/headless/HeadlessInput.h"
#include "hosts/headless/KnownNames.h"
#include "hosts/headless/TargetResolver.h"
#include "hosts/headless/TargetText.h"

namespace {

using engine::Vector2;

// The usage and help texts of drag spell this default out, so they must change with it.
constexpr double kDefaultDragSeconds = 0.2;
constexpr double kMaxDragSeconds = 60;
// `changes` runs its frames before it returns, so this bounds how long one command can hold the
// session: 36000 frames at 60 per second.
constexpr double kMaxChangeSeconds = 600;
constexpr int kMaxFingers = 10;
// Wheel notches one scroll command may turn (a long list is a few hundred rows).
constexpr float kMaxScrollNotches = 10000;
// Extra fingers rest just off the screen, so that they press nothing.
constexpr float kFingerOffScreen = -100;

// A trailing '\r' goes too, so the last argument of a line from a script with CRLF line ends still
// parses.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a number only if it fills the whole word: "12px", "3 4" and an empty word give nothing, as
// does a value too large for T. Callers rely on this to refuse extra words after a single number.
template <class T>
std::optional<T> Number(std::string_view word) {
  T v{};
  if (word.empty()) return std::nullopt;
  // from_chars accepts a leading '-' but not '+', so the plus is dropped first. A lone "+" leaves
  // no digits and fails below.
  if (word.front() == '+') word.remove_prefix(1);
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars reads "inf" and "nan" as floating-point values. They are refused because a NaN
    // would pass range checks written with < and >.
    if (!std::isfinite(v)) return std::nullopt;
  }
  return v;
}

// The words of a text split on blanks.
std::vector<std::string_view> Words(std::string_view text) {
  // The words are views into text, so the string they were split from must outlive them.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Blanks at the end of the text leave start equal to i, and no empty word is added.
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The component of type T that a target names, or the one on the target's node.
template <class T>
T* WidgetOf(const HeadlessTarget& t) {
  if (auto* typed = dynamic_cast<T*>(t.component)) return typed;
  // Reached when the target names a node, or a component of another type: naming any component on
  // a dropdown's node is then enough to find the dropdown.
  return t.node ? t.node->GetComponent<T>() : nullptr;
}

// Goes by the enum value's name, so a new SubMenus value shows up as a dialog in `screen` only if
// its name starts with "Dialog".
bool IsDialog(SubMenus slot) { return ToString(slot).starts_with("Dialog"); }

}  // namespace

// Splits the line from word number first into the target, which is returned, and the trimmed
// remainder, left in after. The target ends at the first blank that is outside quotes and
// brackets: `"OK button" 10 0` gives the target OK button and after "10 0", while `rows[a b] 5`
// gives rows[a b] and "5". A missing target comes back empty, which the callers check.
std::string HeadlessUiCommands::TakeTarget(const CommandLine& line, std::size_t first, std::string& after) {
  std::string_view rest = line.rest(first);
  std::size_t i = 0;
  int depth = 0;
  bool quoted = false;
  for (; i < rest.size(); ++i) {
    char c = rest[i];
    if (quoted) {
      if (c == '\\') {
        // Skips the escaped character, so \" does not end the quoted part.
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      // A stray ']' must not take depth below 0, or later blanks would no longer end the target.
      depth = depth > 0 ? depth - 1 : 0;
    } else if ((c == ' ' || c == '\t') && depth == 0) {
      break;
    }
  }
  std::string_view target = rest.substr(0, i);
  // A backslash at the very end moves i one past the size, where substr would throw; min keeps it
  // in range.
  after = std::string(Trim(rest.substr(std::min(i, rest.size()))));
  // Quotes come off only when they enclose the whole target with no other quote between them. A
  // target such as "a"/"b" keeps its quotes for the resolver.
  if (target.size() >= 2 && target.front() == '"' && target.back() == '"' &&
      target.find('"', 1) == target.size() - 1) {
    return std::string(CommandLine::Unquote(target));
  }
  return std::string(target);
}

// Resolves against the scene as it is now. The result holds plain pointers, so it is for use
// within the command; a queued step needs an engine::Ref instead.
HeadlessUiCommands::Resolved HeadlessUiCommands::Find(std::string_view target) const {
  return TargetResolver(app_.engine()).Resolve(target);
}

// Find for commands that need a node. A target that resolves to a value becomes an error, and
// error texts get the command word in front, so a HeadlessTarget returned from here is a node or a
// component.
HeadlessUiCommands::Resolved HeadlessUiCommands::Widget(std::string_view command, std::string_view target) const {
  Resolved r = Find(target);
  if (auto* t = std::get_if<HeadlessTarget>(&r); t && t->kind == HeadlessTarget::Kind::Value) {
    engine::FieldKind kind = t->value.kind();
    // A reference field that does refer to something resolves to that node or component, so one
    // that arrives here as a value is null.
    if (kind == engine::FieldKind::Node || kind == engine::FieldKind::Component) {
      return fmt::format("{}: '{}' is null (it refers to nothing)", command, target);
    }
    return fmt::format("{}: '{}' is a value ({}), not a node or widget", command, target, t->value.type().name);
  }
  if (auto* e = std::get_if<std::string>(&r)) return fmt::format("{}: {}", command, *e);
  return r;
}

// Returns an error when the target is inactive, naming the node to blame. While input steps wait
// the check passes, because one of them may show the target before this command's own step runs:
// `tap` on a menu button can be followed directly by `tap` on an item of that menu.
CommandTable::Error HeadlessUiCommands::Shown(std::string_view command, std::string_view target,
                                              const HeadlessTarget& t) const {
  if (t.node->activeInHierarchy() || app_.input().pending()) return std::nullopt;
  // Climbs past nodes that are active themselves to the nearest one switched off. With A inactive
  // over B and C, both active, a tap on C reports A. The climb stops below the scene root.
  const engine::Node* hidden = t.node;
  while (hidden->activeSelf() && hidden->parent() && !hidden->parent()->isSceneRoot()) hidden = hidden->parent();
  return fmt::format("{}: '{}' is not shown ({} is inactive)", command, target, hidden->path());
}

void HeadlessUiCommands::RegisterInput(CommandTable& t) {
  // The handlers capture this, so the object must live as long as commands can be run from the
  // table.
  auto bind = [this](Error (HeadlessUiCommands::*fn)(const CommandLine&)) {
    return [this, fn](const CommandLine& line) { return (this->*fn)(line); };
  };
  t.Add("Input", "tap", "tap T", "pointer down, up and click on T's centre", bind(&HeadlessUiCommands::Tap));
  // press and release share one handler that needs a direction besides the line, which bind can't
  // pass.
  t.Add("Input", "press", "press T", "pointer down on T", [this](const CommandLine& l) { return Pointer(l, true); });
  t.Add("Input", "release", "release T", "pointer up on T", [this](const CommandLine& l) { return Pointer(l, false); });
  t.Add("Input", "drag", "drag T DX DY [S]", "press on T, move by DX, DY over S seconds (default 0.2), release",
        bind(&HeadlessUiCommands::Drag));
  t.Add("Input", "touches", "touches N", "N fingers on the screen until the next 'touches'",
        bind(&HeadlessUiCommands::Touches));
  t.Add("Input", "key", "key NAME", "press and release a key (F12, Left, Right, Escape, Return, ...)",
        bind(&HeadlessUiCommands::Key));
  t.AddHelpLine("Input", "key Ctrl+NAME", "the same with modifiers held (Ctrl+Q, Alt+Left, Shift+Tab)");
  t.Add("Input", "scroll", "scroll T N", "turn the mouse wheel N notches over T (positive: later rows, the next value)",
        bind(&HeadlessUiCommands::Scroll));
  t.Add("Input", "select", "select T INDEX", "choose option INDEX of a dropdown", bind(&HeadlessUiCommands::Select));
  t.Add("Input", "slide", "slide T VALUE", "move a slider", bind(&HeadlessUiCommands::Slide));
  t.Add("Input", "type", "type T TEXT", "replace the text of an input field (the rest of the line)",
        bind(&HeadlessUiCommands::Type));
  t.Add("Input", "page", "page send TEXT",
        "the page on show in the web view sends TEXT, as its script's Doda.call(TEXT) does (a link's action)",
        bind(&HeadlessUiCommands::Page));
}

void HeadlessUiCommands::RegisterEnvironment(CommandTable& t) {
  auto bind = [this](Error (HeadlessUiCommands::*fn)(const CommandLine&)) {
    return [this, fn](const CommandLine& line) { return (this->*fn)(line); };
  };
  t.Add("Environment", "perm", "perm grant|deny|ask NAME", "an Android permission by name",
        bind(&HeadlessUiCommands::Perm));
  t.AddHelpLine("Environment", "perm never NAME", "denied, and the user asked not to be asked again");
  t.AddHelpLine("Environment", "perm grant all", "grant every permission");
  t.AddHelpLine("Environment", "perm", "every permission set or asked for, and the requests waiting");
  t.Add("Environment", "location", "location on|off", "the phone's location service",
        bind(&HeadlessUiCommands::Location));
  t.Add("Environment", "clock", "clock HH:MM", "set the phone's local wall clock (it runs with virtual time)",
        bind(&HeadlessUiCommands::Clock));
  t.AddHelpLine("Environment", "clock HH:MM:SS", "the same, to the second");
  t.Add("Environment", "date", "date YYYY-MM-DD", "set the phone's local date", bind(&HeadlessUiCommands::Date));
}

void HeadlessUiCommands::RegisterQueries(CommandTable& t) {
  auto bind = [this](Error (HeadlessUiCommands::*fn)(const CommandLine&)) {
    return [this, fn](const CommandLine& line) { return (this->*fn)(line); };
  };
  t.Add("Queries", "screen", "screen", "the current screen and the visible dialogs", bind(&HeadlessUiCommands::Screen));
  t.Add("Queries", "show", "show T", "the value of a widget, field or node", bind(&HeadlessUiCommands::Show));
  t.Add("Queries", "dump", "dump [T]", "the node tree (or T's subtree)", bind(&HeadlessUiCommands::Dump));
  t.Add("Queries", "changes", "changes S",
        "run frames for S seconds: how many changed what is on screen, and where the last change was",
        bind(&HeadlessUiCommands::Changes));
}

void HeadlessUiCommands::RegisterScene(CommandTable& t) {
  t.Add("Session", "scene", "scene NAME", "load the scene NAME of the assets at the end of the next frame",
        [this](const CommandLine& l) { return Scene(l); });
}

// Bad targets fail here, when the command is read. A target that disappears before the step runs
// can only be logged as a warning, since the command has already returned.
CommandTable::Error HeadlessUiCommands::Tap(const CommandLine& line) {
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  if (target.empty() || !after.empty()) return Usage("tap T");
  Resolved r = Widget("tap", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  if (auto e = Shown("tap", target, t)) return e;
  app_.input().Add([node = engine::Ref<engine::Node>(t.node), target] {
    auto* es = engine::EventSystem::current();
    if (!node || !es) {
      engine::Debug::LogWarning(fmt::format("tap {}: {}", target, !es ? "there is no event system" : "the target is gone"));
      return;
    }
    // The position is read when the step runs, so layout changes made since the command was read
    // are taken into account. Down and up at the same point in one frame make the click.
    Vector2 at = engine::RectTransform::GetScreenCenter(*node);
    es->PointerDown(0, at);
    es->PointerUp(0, at);
  });
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Pointer(const CommandLine& line, bool down) {
  const char* command = down ? "press" : "release";
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  if (target.empty() || !after.empty()) return Usage(fmt::format("{} T", command));
  Resolved r = Widget(command, target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  // A release is not checked: the press may have hidden its target, and the pointer must still
  // come up.
  if (down) {
    if (auto e = Shown(command, target, t)) return e;
  }
  // command can be captured as a bare pointer because it points at a string literal.
  app_.input().Add([node = engine::Ref<engine::Node>(t.node), target, down, command] {
    auto* es = engine::EventSystem::current();
    if (!node || !es) {
      engine::Debug::LogWarning(fmt::format("{} {}: {}", command, target, !es ? "there is no event system" : "the target is gone"));
      return;
    }
    Vector2 at = engine::RectTransform::GetScreenCenter(*node);
    if (down) {
      es->PointerDown(0, at);
    } else {
      es->PointerUp(0, at);
    }
  });
  return std::nullopt;
}

// Queues a gesture that lasts several frames: the first presses on the target's centre, the next
// ones move in proportion to elapsed time, and the last releases at the full offset. Input queued
// after it waits until it has finished.
CommandTable::Error HeadlessUiCommands::Drag(const CommandLine& line) {
  static constexpr std::string_view kUsage = "drag T DX DY [S] (pixels, y upwards; seconds, default 0.2)";
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  auto args = Words(after);
  if (target.empty() || args.size() < 2 || args.size() > 3) return Usage(kUsage);
  auto dx = Number<float>(args[0]);
  auto dy = Number<float>(args[1]);
  std::optional<double> seconds = kDefaultDragSeconds;
  if (args.size() == 3) seconds = Number<double>(args[2]);
  // seconds is empty if a third word was given but isn't a number, so that case is refused rather
  // than falling back to the default.
  if (!dx || !dy || !seconds || *seconds < 0) return Usage(kUsage);
  if (*seconds > kMaxDragSeconds) return fmt::format("drag: at most {} seconds", kMaxDragSeconds);
  Resolved r = Widget("drag", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  if (auto e = Shown("drag", target, t)) return e;

  // Holds the gesture's progress between frames. It is shared through a pointer because a
  // std::function may be copied, and the copies must go on with the same drag.
  struct State {
    bool started = false;
    double start = 0;
    Vector2 from{};
  };
  auto state = std::make_shared<State>();
  engine::Engine& engine = app_.engine();
  Vector2 by{*dx, *dy};
  double duration = *seconds;
  app_.input().AddGesture([state, &engine, node = engine::Ref<engine::Node>(t.node), by, duration, target] {
    auto* es = engine::EventSystem::current();
    // Returning true ends the gesture. Without that, input queued behind it would wait forever.
    if (!es) return true;
    if (!state->started) {
      if (!node) {
        engine::Debug::LogWarning(fmt::format("drag {}: the target is gone", target));
        return true;
      }
      // The centre is stored once, so the path stays straight from here even if the node moves
      // with the pointer, as a scrolled list does. From now on the node is not needed, and the
      // drag finishes even if it goes.
      state->started = true;
      state->start = engine.unscaledTime();
      state->from = engine::RectTransform::GetScreenCenter(*node);
      es->PointerDown(0, state->from);
      return false;
    }
    // The share of the way covered. A duration of 0 counts as complete, which also avoids dividing
    // by zero: the press comes in one frame and the release in the next, with no move between.
    double share = duration <= 0 ? 1 : (engine.unscaledTime() - state->start) / duration;
    // The margin absorbs rounding in the summed frame times. At 60 frames per second a 0.2 second
    // drag should release 12 frames after the press; a share of 0.9999999 there would otherwise
    // cost another frame.
    if (share >= 1 - 1e-6) {
      es->PointerUp(0, state->from + by);
      return true;
    }
    es->PointerMove(0, state->from + by * static_cast<float>(share));
    return false;
  });
  return std::nullopt;
}

// Sets how many extra fingers are down by sending only the difference from the last count.
// fingers_ is updated when the command is read, not when the step runs, so several touches
// commands queued in a row each start from the count before them.
CommandTable::Error HeadlessUiCommands::Touches(const CommandLine& line) {
  auto n = Number<int>(line.word(1));
  if (line.size() != 2 || !n || *n < 0 || *n > kMaxFingers) return Usage(fmt::format("touches N (0 to {})", kMaxFingers));
  int from = fingers_;
  int to = *n;
  fingers_ = to;
  app_.input().Add([from, to] {
    auto* es = engine::EventSystem::current();
    if (!es) return;
    // Finger k is pointer k (pointer 0 is the one taps use).
    for (int id = from; id > to; --id) es->PointerUp(id, {kFingerOffScreen - id, kFingerOffScreen});
    // Going from 2 to 4 presses pointers 3 and 4; going from 4 to 1 releases 4, 3 and 2 in the
    // loop above. Each has its own spot, pointer 3 at x = -103, and is released where it was
    // pressed.
    for (int id = from + 1; id <= to; ++id) es->PointerDown(id, {kFingerOffScreen - id, kFingerOffScreen});
  });
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Key(const CommandLine& line) {
  static constexpr std::string_view kUsage = "key NAME (F12, Left, Right, Escape, Return, Backspace, ...)";
  if (line.size() != 2) return Usage(kUsage);
  // Modifiers held while the key goes down and up: "Ctrl+Q", "Alt+Left", "Shift+Tab".
  std::vector<std::string> held;
  std::string_view rest = line.word(1);
  // A '+' at the very end is not taken as a separator, so "Ctrl++" is split into the modifier Ctrl
  // and the key name "+".
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
       plus = rest.find('+')) {
    std::string_view mod = rest.substr(0, plus);
    std::string name;
    for (std::string_view m : {"Ctrl", "Alt", "Shift"}) {
      // Stores the spelling from this list, whatever form SameKey accepted, so key down and key up
      // are sent with the same name.
      if (engine::EventSystem::SameKey(mod, m)) name = m;
    }
    if (name.empty()) return fmt::format("key {}: unknown modifier '{}' (Ctrl, Alt, Shift)", line.word(1), mod);
    held.push_back(name);
    rest = rest.substr(plus + 1);
  }
  std::string name(KnownNames::Key(rest));
  if (name.empty()) {
    return fmt::format("key {}: unknown key (keys: {})", line.word(1), KnownNames::Join(KnownNames::Keys()));
  }
  app_.input().Add([name, held] {
    if (auto* es = engine::EventSystem::current()) {
      // Modifiers go down first and come up last, in reverse. "Ctrl+Shift+Tab" sends Ctrl, Shift
      // and Tab down, then Tab, Shift and Ctrl up, so the key itself is seen with both held.
      for (const std::string& m : held) es->KeyDown(m);
      es->KeyDown(name);
      es->KeyUp(name);
      for (auto it = held.rbegin(); it != held.rend(); ++it) es->KeyUp(*it);
    }
  });
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Scroll(const CommandLine& line) {
  static constexpr std::string_view kUsage = "scroll T N (wheel notches; positive towards the user: later rows, the next value)";
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  // The whole remainder has to be one number; a missing count or a further word gives the usage.
  auto notches = Number<float>(after);
  if (target.empty() || !notches || std::fabs(*notches) > kMaxScrollNotches) return Usage(kUsage);
  Resolved r = Widget("scroll", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  if (auto e = Shown("scroll", target, t)) return e;
  app_.input().Add([node = engine::Ref<engine::Node>(t.node), target, n = *notches] {
    auto* es = engine::EventSystem::current();
    if (!node || !es) {
      engine::Debug::LogWarning(fmt::format("scroll {}: {}", target, !es ? "there is no event system" : "the target is gone"));
      return;
    }
    // The wheel turns at a screen position, not on the node itself, so whatever the event system
    // finds at the target's centre receives it.
    es->Scroll(engine::RectTransform::GetScreenCenter(*node), n);
  });
  return std::nullopt;
}

// Sets the dropdown's value directly, without opening its list or sending pointer events.
CommandTable::Error HeadlessUiCommands::Select(const CommandLine& line) {
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  auto index = Number<int>(after);
  if (target.empty() || !index) return Usage("select T INDEX");
  Resolved r = Widget("select", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  auto* dropdown = WidgetOf<engine::Dropdown>(t);
  if (!dropdown) return fmt::format("select: '{}' is not a dropdown", target);
  if (auto e = Shown("select", target, t)) return e;
  // The index is checked now only if nothing is queued, since a waiting step may refill the
  // options first. With 3 options, index 3 is refused with "(0 to 2)"; an empty dropdown gets no
  // range, because size() - 1 would wrap around.
  if (!app_.input().pending() && (*index < 0 || static_cast<std::size_t>(*index) >= dropdown->options.size())) {
    return fmt::format("select: '{}' has {} options{}", target, dropdown->options.size(),
                       dropdown->options.empty() ? std::string() : fmt::format(" (0 to {})", dropdown->options.size() - 1));
  }
  app_.input().Add([widget = engine::Ref<engine::Dropdown>(dropdown), v = *index] {
    if (widget) widget->SetValue(v);
  });
  return std::nullopt;
}

// Like select, this sets the widget's value in a queued step rather than dragging its handle. A
// value outside the range is refused instead of being clamped, so a script notices the mistake.
CommandTable::Error HeadlessUiCommands::Slide(const CommandLine& line) {
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  auto value = Number<float>(after);
  if (target.empty() || !value) return Usage("slide T VALUE");
  Resolved r = Widget("slide", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  auto* slider = WidgetOf<engine::Slider>(t);
  if (!slider) return fmt::format("slide: '{}' is not a slider", target);
  if (auto e = Shown("slide", target, t)) return e;
  // Sorted first, so that a slider whose minimum is above its maximum is checked correctly too.
  float lo = std::min(slider->minValue(), slider->maxValue());
  float hi = std::max(slider->minValue(), slider->maxValue());
  if (*value < lo || *value > hi) return fmt::format("slide: {} is outside '{}''s range {} to {}", after, target, lo, hi);
  app_.input().Add([widget = engine::Ref<engine::Slider>(slider), v = *value] {
    if (widget) widget->SetValue(v);
  });
  return std::nullopt;
}

// Unlike the other input commands this one acts at once and does not go through the input queue.
CommandTable::Error HeadlessUiCommands::Page(const CommandLine& line) {
  if (line.size() < 3 || line.word(1) != "send") return Usage("page send TEXT");
  // The cast gives null when there are no web views or they are of another kind; both end in the
  // "no web view" error below.
  auto* views = dynamic_cast<engine::HeadlessWebViews*>(engine::Devices::webViews());
  engine::HeadlessWebView* shown = nullptr;
  if (views) {
    for (engine::HeadlessWebView* view : views->views()) {
      // When several views qualify, the last in the list is used.
      if (view->visibility() && !view->aside()) shown = view;
    }
  }
  if (!shown) return "page: no web view is on show";
  shown->SendFromPage(std::string(line.rest(2)));
  return std::nullopt;
}

// Everything after the target is the text, with outer blanks trimmed. Quotes in it are not
// removed, and an empty text clears the field.
CommandTable::Error HeadlessUiCommands::Type(const CommandLine& line) {
  std::string text;
  std::string target = TakeTarget(line, 1, text);
  if (target.empty()) return Usage("type T TEXT");
  Resolved r = Widget("type", target);
  if (auto* e = std::get_if<std::string>(&r)) return *e;
  const HeadlessTarget& t = std::get<HeadlessTarget>(r);
  auto* field = WidgetOf<engine::InputField>(t);
  if (!field) return fmt::format("type: '{}' is not an input field", target);
  if (auto e = Shown("type", target, t)) return e;
  if (field->readOnly || !field->interactable) return fmt::format("type: '{}' takes no typing (read-only or not interactable)", target);
  // As a user does it: focus the field, replace its text, end the edit.
  app_.input().Add([widget = engine::Ref<engine::InputField>(field), text] {
    if (!widget) return;
    widget->ActivateInputField();
    widget->SetText(text);
    widget->DeactivateInputField();
  });
  return std::nullopt;
}

// With no arguments this lists the permissions known so far and the requests waiting; otherwise it
// records the answer for one name, or grants all.
CommandTable::Error HeadlessUiCommands::Perm(const CommandLine& line) {
  using Answer = engine::HeadlessPermissions::Answer;
  auto& permissions = app_.permissions();
  if (line.size() == 1) {
    for (auto& [name, answer] : permissions.known()) {
      console_.Answer(fmt::format("perm {} {}", engine::HeadlessPermissions::Name(answer), name));
    }
    for (auto& name : permissions.waiting()) console_.Answer(fmt::format("waiting {}", name));
    return std::nullopt;
  }
  static constexpr std::string_view kUsage = "perm grant|deny|never|ask NAME, perm grant all";
  if (line.size() != 3) return Usage(kUsage);
  std::string_view what = line.word(1);
  std::string_view name = line.word(2);
  // "all" is special only with grant. In `perm deny all` it is looked up as a permission name like
  // any other.
  if (what == "grant" && name == "all") {
    permissions.GrantAll();
    return std::nullopt;
  }
  Answer answer;
  if (what == "grant") {
    answer = Answer::Granted;
  } else if (what == "deny") {
    answer = Answer::Denied;
  } else if (what == "never") {
    answer = Answer::DeniedForGood;
  } else if (what == "ask") {
    answer = Answer::Ask;
  } else {
    return Usage(kUsage);
  }
  // A name the app has asked for is taken as it is, whatever it looks like.
  auto asked = permissions.known();
  // Checking the name catches typing mistakes, which would otherwise set an answer that no request
  // ever uses.
  bool known = KnownNames::IsPermission(name) ||
               std::any_of(asked.begin(), asked.end(), [&](const auto& entry) { return entry.first == name; });
  if (!known) {
    return fmt::format(
        "perm {} {}: unknown permission '{}' (the app asks for {}; any Android runtime permission "
        "android.permission.NAME is taken)",
        what, name, name, KnownNames::Join(KnownNames::AppPermissions()));
  }
  permissions.Set(name, answer);
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Location(const CommandLine& line) {
  std::string_view w = line.word(1);
  if (line.size() != 2 || (w != "on" && w != "off")) return Usage("location on|off");
  app_.location().SetEnabled(w == "on");
  return std::nullopt;
}

// Takes the text apart at its colons: for "7:05:09" they are at 1 and 4, giving hour "7", minutes
// "05" and seconds "09". Without a second colon the seconds are "00".
CommandTable::Error HeadlessUiCommands::Clock(const CommandLine& line) {
  std::string_view w = line.word(1);
  auto colon = w.find(':');
  if (line.size() != 2 || colon == std::string_view::npos) return Usage("clock HH:MM (24-hour)");
  // HH:MM, or HH:MM:SS to the second.
  const auto secondsColon = w.find(':', colon + 1);
  const bool withSeconds = secondsColon != std::string_view::npos;
  std::string_view minutes = w.substr(colon + 1, withSeconds ? secondsColon - colon - 1 : std::string_view::npos);
  std::string_view seconds = withSeconds ? w.substr(secondsColon + 1) : std::string_view("00");
  auto h = Number<int>(w.substr(0, colon));
  auto m = Number<int>(minutes);
  auto sec = Number<int>(seconds);
  // Minutes and seconds need two characters but the hour may have one, so "7:05" is accepted and
  // "7:5" is not. The optionals are tested before they are dereferenced.
  if (!h || !m || !sec || minutes.size() != 2 || seconds.size() != 2 || *h < 0 || *h > 23 || *m < 0 || *m > 59 ||
      *sec < 0 || *sec > 59) {
    if (withSeconds) return fmt::format("clock {}: expected HH:MM:SS from 00:00:00 to 23:59:59", w);
    return fmt::format("clock {}: expected HH:MM from 00:00 to 23:59", w);
  }
  app_.wallClock().SetTimeOfDay(*h, *m, *sec);
  return std::nullopt;
}

// Works by fixed positions, so month and day need their leading zeros: "2024-3-1" fails the length
// test and gets the usage.
CommandTable::Error HeadlessUiCommands::Date(const CommandLine& line) {
  std::string_view w = line.word(1);
  if (line.size() != 2 || w.size() != 10 || w[4] != '-' || w[7] != '-') return Usage("date YYYY-MM-DD");
  auto y = Number<int>(w.substr(0, 4));
  auto m = Number<int>(w.substr(5, 2));
  auto d = Number<int>(w.substr(8, 2));
  // FromParts decides whether the day exists, so the wall clock is not given a date such as 30
  // February.
  if (!y || !m || !d || !engine::LocalDateTime::FromParts(*y, *m, *d)) return fmt::format("date {}: no such date", w);
  app_.wallClock().SetDate(*y, *m, *d);
  return std::nullopt;
}

// Finds the UIManager by its type name through the same resolver as any target. Having none is an
// answer, not an error, so a script can ask before the UI exists.
CommandTable::Error HeadlessUiCommands::Screen(const CommandLine& line) {
  if (line.size() != 1) return Usage("screen");
  Resolved r = Find(UIManager::StaticTypeName());
  auto* t = std::get_if<HeadlessTarget>(&r);
  auto* manager = t ? dynamic_cast<UIManager*>(t->component) : nullptr;
  if (!manager) {
    console_.Answer("screen: none");
    return std::nullopt;
  }
  console_.Answer(fmt::format("screen: {}", ToString(manager->currentMenu())));
  for (auto& [name, value] : engine::EnumTraits<SubMenus>::Info().values) {
    auto slot = static_cast<SubMenus>(value);
    if (!IsDialog(slot)) continue;
    UIBase* dialog = manager->GetSubMenu(slot);
    // A slot may have no dialog, and one that exists may be hidden under an inactive parent, so
    // the hierarchy's state is tested rather than the dialog's own.
    if (dialog && dialog->node().activeInHierarchy()) console_.Answer(fmt::format("dialog: {}", name));
  }
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Show(const CommandLine& line) {
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  if (target.empty() || !after.empty()) return Usage("show T");
  // Uses Find, not Widget, because here a plain value or a null reference is a valid thing to
  // print. Hidden targets can be shown too.
  Resolved r = Find(target);
  if (auto* e = std::get_if<std::string>(&r)) return fmt::format("show: {}", *e);
  console_.Answer(fmt::format("{} = {}", target, TargetText::Show(std::get<HeadlessTarget>(r))));
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Dump(const CommandLine& line) {
  std::string after;
  std::string target = TakeTarget(line, 1, after);
  if (!after.empty()) return Usage("dump [T]");
  std::string text;
  if (target.empty()) {
    // Without a target both scenes are printed, the active one first, since persistent nodes are
    // not part of the active scene.
    text = TargetText::Dump(app_.engine().activeScene()) + TargetText::Dump(app_.engine().persistentScene());
  } else {
    Resolved r = Widget("dump", target);
    if (auto* e = std::get_if<std::string>(&r)) return *e;
    text = TargetText::Dump(*std::get<HeadlessTarget>(r).node);
  }
  // Answer adds its own line break, so the one at the end of the dump is dropped to avoid an empty
  // line.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  console_.Answer(text);
  return std::nullopt;
}

namespace {

// The deepest nodes that changed since `mark` (the places of a change, not their ancestors).
void ChangedPlaces(const engine::Node& node, uint64_t mark, std::vector<std::string>& out) {
  // Walks down with its own stack, following only children that changed. The caller has already
  // checked that node itself changed.
  std::vector<const engine::Node*> stack{&node};
  while (!stack.empty()) {
    const engine::Node* n = stack.back();
    stack.pop_back();
    bool below = false;
    for (std::size_t i = 0; i < n->childCount(); ++i) {
      if (n->child(i)->ChangedSince(mark)) {
        stack.push_back(n->child(i));
        below = true;
      }
    }
    // With no changed child the change is the node's own, so its path is reported. If Panel and
    // its child Label both changed, only Label is listed.
    if (!below) out.push_back(n->isSceneRoot() ? std::string("(scene)") : n->path());
  }
}

}  // namespace

// Runs the frames itself, so queued input plays and virtual time moves on during the command. A
// frame counts as changed when TakeScreenChanges says so, and the answer gives that count, the
// frames run, and up to 8 places from the last changed frame.
CommandTable::Error HeadlessUiCommands::Changes(const CommandLine& line) {
  std::optional<double> seconds = line.size() == 2 ? Number<double>(line.word(1)) : std::nullopt;
  if (!seconds || *seconds <= 0) return Usage("changes S (seconds, more than 0)");
  if (*seconds > kMaxChangeSeconds) return fmt::format("changes: at most {} seconds", kMaxChangeSeconds);
  engine::Engine& engine = app_.engine();
  engine.TakeScreenChanges();  // what changed before is not counted
  // The small margin keeps rounding in the summed time from adding a frame: 0.5 seconds at 60
  // frames per second is meant to be 30 frames, not 31.
  const double end = engine.unscaledTime() + *seconds - 1e-9;
  int frames = 0, changed = 0;
  std::vector<std::string> places;
  while (engine.unscaledTime() < end) {
    engine.RunFrame();
    ++frames;
    if (!engine.TakeScreenChanges()) continue;
    ++changed;
    // Starts the list again at each changed frame. Unchanged frames skip this, so the places of
    // the last change survive to the end.
    places.clear();
    for (engine::Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
      if (s->root().ChangedSince(engine.lastScreenMark())) ChangedPlaces(s->root(), engine.lastScreenMark(), places);
    }
  }
  // The walk visits later children first; sorting gives the answer a steady order that scripts can
  // compare. With 11 places, 8 are listed and the last line says 3 more.
  std::sort(places.begin(), places.end());
  std::string text = fmt::format("changes: {} of {} frames", changed, frames);
  constexpr std::size_t kShown = 8;
  for (std::size_t i = 0; i < places.size() && i < kShown; ++i) text += "\nchanged: " + places[i];
  if (places.size() > kShown) text += fmt::format("\nchanged: ... and {} more", places.size() - kShown);
  console_.Answer(text);
  return std::nullopt;
}

CommandTable::Error HeadlessUiCommands::Scene(const CommandLine& line) {
  if (line.size() != 2) return Usage("scene NAME");
  std::string name(line.word(1));
  // Success means that the scene was found and its load requested. Targets in it can't be resolved
  // until a frame has run.
  if (!app_.engine().LoadScene(name)) {
    return fmt::format("scene: no scene '{}' in {}", name,
                       app_.assets().empty() ? std::string("(no assets folder)") : (app_.assets() / "scenes").string());
  }
  return std::nullopt;
}
