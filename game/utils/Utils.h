#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {
class Node;
}

// Small text, vector, search and chance operations. Numbers are written and read with "." as
// the decimal point and "," between thousands.
class Utils {
 public:
  // A vector from text of the form (x,y,z); a piece that is not a number reads as 0 (error line).
  static engine::Vector3 Vector3FromString(std::string_view s);
  // The first node of that name in the subtree of `current` (itself first, then depth first in
  // child order), or nullptr.
  static engine::Node* SearchForChild(engine::Node* current, std::string_view name);
  // The scene object of the node found (nodes are the scene objects here), or nullptr.
  static engine::Node* SearchForChildObj(engine::Node* current, std::string_view name);
  // The vector with its y raised by `increase`.
  static engine::Vector3 IncreaseVectorY(engine::Vector3 vector, float increase);
  // The bracketed keys of a text, brackets included: "a [b] c [d]" gives "[b]", "[d]".
  static std::vector<std::string> FindReplaceKeys(std::string_view input);
  // A time as text: "1,234.5 seconds" when verbose, "12.34" below a minute, else "m:s" unpadded.
  static std::string FormatTime(float time, bool verbose);
  // True with a chance of value + 1 in 100 (always from 99 on, never below 0).
  static bool RollChance(int value);
  static bool RollChance(float value);
};
