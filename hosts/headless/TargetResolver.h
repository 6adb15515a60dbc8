#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/headless/HeadlessTarget.h"

namespace engine {
class Engine;
}

// Finds what a target of the headless commands names in the loaded scenes (the active one, then
// the persistent one; inactive nodes too):
//   Slot.field              a field of the screen in a SubMenus slot of the screen manager
//   Type.field              a field of the one component of that class
//   Type[field=VALUE]       the one component of that class whose field has that value
//                           (FieldText::Matches: enumerations by name, texts with or without
//                           quotes, references by node name or path)
//   X.field[i]              entry i of a list field (i a number, or a name for lists indexed
//                           by an enumeration)
//   X.field.child           a descendant, by name, of the node a reference field points at
//   Root/Child/Child, Name  a node by path, or by a name unique in the scenes
// A step `.name` on a component is its field, else a descendant of its node; on a node it is a
// descendant, else the node's component of that class (`X.field.child.Text`), else the field of
// that name on the one component of the node declaring it; on a described value it is a member. A whole target that is a node path or a unique node name is
// that node, even with dots in it.
class TargetResolver {
 public:
  explicit TargetResolver(engine::Engine& engine) : engine_(engine) {}

  // The target, or why there is none: unknown (with what would have been accepted there) or
  // ambiguous (with the candidates).
  std::variant<HeadlessTarget, std::string> Resolve(std::string_view target) const;

 private:
  using Result = std::variant<HeadlessTarget, std::string>;

  Result Head(std::string_view head) const;
  Result Filtered(std::string_view type, std::string_view field, std::string_view value) const;
  Result Member(const HeadlessTarget& at, std::string_view name, std::string_view written) const;
  Result Index(const HeadlessTarget& at, std::string_view index, std::string_view written) const;

  // Every node of the loaded scenes, depth first, active scene first.
  std::vector<engine::Node*> AllNodes() const;
  // Every component of that class name.
  std::vector<engine::Component*> ComponentsOf(std::string_view type) const;

  engine::Engine& engine_;
};
