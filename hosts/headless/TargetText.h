#pragma once
#include <optional>
#include <string>

#include "hosts/headless/HeadlessTarget.h"

namespace engine {
class Component;
class Node;
class Scene;
}  // namespace engine

// The texts of the `show` and `dump` queries.
class TargetText {
 public:
  // What `show` prints after "T = ": a value field as FieldText prints it; a text's or an
  // input field's text in double quotes; a toggle's on/off; a dropdown's index and label
  // (2 "Blue"); a slider's value; an image's fill amount and sprite name (1 Icons/Battery, or
  // null); an audio source's clip, volume, loop and state; for a node or any other component,
  // active or inactive (whether it is shown: its own flag and every parent's).
  static std::string Show(const HeadlessTarget& target);
  // The value of a widget or audio source; nothing for other components.
  static std::optional<std::string> WidgetValue(engine::Component& component);
  // The subtree of a node, one node a line indented by two blanks a level: its name, its own
  // active flag, then its components, each as "Type" or "Type = VALUE" (WidgetValue), disabled
  // ones marked "(disabled)":
  //   Title active: Text = "Hello"; Button (disabled)
  static std::string Dump(const engine::Node& node);
  // Every top node of a scene, under a line "scene NAME".
  static std::string Dump(const engine::Scene& scene);

 private:
  static void DumpNode(const engine::Node& node, int depth, std::string& out);
};
