#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toy/VirtualToy.h"

// The virtual toy's control surface as text, shared by the headless `toy ...` commands, the
// doda-toy prompt and the control messages of the toy socket:
// on | off | range in|out | accept | sensor NAME | battery N | mode NAME|N | silent on|off |
// drop | accepts this|none|ID | forget | send HEX | state | help.
class ToyControls {
 public:
  struct Control {
    enum class Kind { Power, Range, Accept, Sensor, Battery, Mode, Silent, Drop, AcceptsThis, AcceptsNone, AcceptsId,
                      Forget, Send, State, Help };
    Kind kind = Kind::Help;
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

  // Reads one control line; nullopt with the reason in error when it is not one.
  static std::optional<Control> Parse(std::string_view line, std::string& error);
  // Acts on the toy. "accepts this" accepts the last phone that asked to authenticate.
  static Result Apply(VirtualToy& toy, const Control& control);
  // Parse then Apply.
  static Result Run(VirtualToy& toy, std::string_view line);
  // The list of controls, one a line.
  static std::string_view Help();
  // A mode by name (any letter case) or number 0..255.
  static std::optional<uint8_t> ModeFromName(std::string_view text);
};
