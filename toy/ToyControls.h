#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toy/VirtualToy.h"

// The virtual toy's control surface as text, shared by the headless `toy ...` commands, the
// doda-toy prompt, the control messages of the toy socket and the toy panels: one table of
// controls (Table) gives each control's words, arguments, help, action and panel buttons, and
// everything that lists the controls reads it. A new control is a new row.
class ToyControls {
 public:
  struct Entry;
  // One control line as read: its row and its arguments.
  struct Control {
    const Entry* entry = nullptr;
    // The control's word as the line gave it ("on" or "off" of "on|off").
    std::string_view word;
    bool flag = false;
    int number = 0;
    VirtualToy::Sensor sensor = VirtualToy::Sensor::Mouth;
    VirtualToy::PhoneId id{};
    std::vector<uint8_t> bytes;
  };
  struct Result {
    bool ok = true;
    // The answer (state line, help) or the error.
    std::string text;
  };
  // The full panel's headings over the controls' buttons.
  static constexpr std::string_view kPowerSection = "Power and radio";
  static constexpr std::string_view kPairingSection = "Pairing";
  static constexpr std::string_view kSensorSection = "Sensors";
  static constexpr std::string_view kBatterySection = "Battery";
  static constexpr std::string_view kModeSection = "Mode and speech";

  using StateTest = bool (*)(const VirtualToy::State& state);
  // A button a toy panel shows for a control.
  struct Button {
    std::string_view label{};
    // The control line it runs. "accepts this" is the phone of the app beside the panel.
    std::string_view line{};
    // A line that follows the toy's state (the battery's steps) in place of `line`.
    std::string (*lineFor)(const VirtualToy::State& state) = nullptr;
    // The heading of the full panel (desktop) it stands under (empty: not on it), and when it
    // shows there (null: always); the two of a pair that switch show one at a time.
    std::string_view section{};
    StateTest shown = nullptr;
    // Drawn lit: the control the toy waits for.
    StateTest lit = nullptr;
    // Where the compact panel (the browser's) shows it: row * 10 + place in the row (0: not).
    int compactAt = 0;

    // The line it runs for this state of the toy.
    std::string LineFor(const VirtualToy::State& state) const {
      return lineFor ? lineFor(state) : std::string(line);
    }
  };
  // One control.
  struct Entry {
    // Its word, or its words ("on|off").
    std::string_view words{};
    // What follows the word, as the help shows it (empty: nothing).
    std::string_view args{};
    std::string_view help{};
    // Reads the words after the control's word; false when they are not its arguments. Null:
    // it takes none (a line with more is no control).
    bool (*read)(std::span<const std::string_view> args, Control& control) = nullptr;
    // Said after "usage: WORD ARGS" when the arguments do not read.
    std::string_view usageNote{};
    // Acts on the toy; an answer (a text, a refusal) goes in `answer`, which starts as ok.
    void (*act)(VirtualToy& toy, const Control& control, Result& answer) = nullptr;
    std::span<const Button> buttons{};
  };

  // Every control, in the order the help lists them.
  static std::span<const Entry> Table();
  // The compact panel's buttons in the order it shows them (row by row).
  static std::vector<Button> CompactPanel();
  // Reads one control line; nullopt with the reason in error when it is not one.
  static std::optional<Control> Parse(std::string_view line, std::string& error);
  // Acts on the toy. "accepts this" accepts the last phone that asked to authenticate.
  static Result Apply(VirtualToy& toy, const Control& control);
  // Parse then Apply.
  static Result Run(VirtualToy& toy, std::string_view line);
  // The list of controls, one a line.
  static std::string_view Help();
  // "WORDS ARGS" of a control, its words joined by `between` ("on|off", "range in|out").
  static std::string Usage(const Entry& entry, std::string_view between);
  // A mode by name (any letter case) or number 0..255.
  static std::optional<uint8_t> ModeFromName(std::string_view text);
};
