/*
 * Turns the text of a target into the node, component or field it names, or into the reason why it
 * names none. Resolve first tries the whole text as a node, then has Parse cut it into a head, an
 * optional filter and steps. Head or Filtered finds the starting point, and Member and Index walk
 * on from there, one step at a time, until the first error. Results hold plain pointers into the
 * scenes, so they last only as long as those nodes and components do.
 */
#include "hosts/headless/TargetResolver.h"

#include <algorithm>
#include <charconv>
#include <set>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EnumInfo.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldText.h"
#include "game/ui/SubMenus.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"

namespace {

using engine::Component;
using engine::FieldKind;
using engine::FieldRef;
using engine::Node;

// Limits how many names an error text quotes: of 45 items, 40 are printed, followed by "... (5
// more)".
constexpr std::size_t kMaxListed = 40;

// Adds a node before its children, so the lists come out depth first, in child order.
void Collect(Node& node, std::vector<Node*>& out) {
  out.push_back(&node);
  for (std::size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), out);
}

// The node itself is left out. A scene's root is therefore not among the nodes searched, and a
// step by name cannot land on the node it starts from.
std::vector<Node*> Descendants(const Node& node) {
  std::vector<Node*> out;
  for (std::size_t i = 0; i < node.childCount(); ++i) Collect(*node.child(i), out);
  return out;
}

// "a, b, c" (at most kMaxListed, then "... (N more)").
std::string List(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size() && i < kMaxListed; ++i) out += (i ? ", " : "") + items[i];
  if (items.size() > kMaxListed) out += fmt::format(", ... ({} more)", items.size() - kMaxListed);
  // An empty list reads "none", so a message does not end in bare parentheses.
  return items.empty() ? std::string("none") : out;
}

std::string Candidates(const std::vector<Node*>& nodes) {
  std::vector<std::string> paths;
  for (Node* n : nodes) paths.push_back(n->path());
  return List(paths);
}

std::string Candidates(const std::vector<Component*>& components) {
  std::vector<std::string> paths;
  for (Component* c : components) paths.push_back(fmt::format("{} on {}", c->TypeName(), c->node().path()));
  return List(paths);
}

// T is a component, or a FieldRef to a described object whose members are to be listed.
template <class T>
std::vector<std::string> FieldNames(T& object) {
  std::vector<std::string> names;
  for (auto& [name, f] : engine::FieldFinder::All(object)) names.push_back(name);
  return names;
}

std::vector<std::string> ChildNames(const Node& node) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < node.childCount(); ++i) names.push_back(node.child(i)->name());
  return names;
}

HeadlessTarget OfNode(Node* n) { return {HeadlessTarget::Kind::Node, n, nullptr, {}}; }
// The component's node is filled in as well, because Member searches its descendants when the
// component has no such field.
HeadlessTarget OfComponent(Component* c) { return {HeadlessTarget::Kind::Component, &c->node(), c, {}}; }

// A field as a target: references become what they refer to.
std::variant<HeadlessTarget, std::string> OfField(FieldRef f, Node* owner) {
  // References are followed at once, so a later step acts on the node or component referred to and
  // not on the field holding it.
  if (f.kind() == FieldKind::Node || f.kind() == FieldKind::Component) {
    Node* n = f.node();
    // An empty reference is a value: `show` prints null, every step and input on it fails.
    if (!n) return HeadlessTarget{HeadlessTarget::Kind::Value, owner, nullptr, f};
    if (f.kind() == FieldKind::Component) {
      // If the reference has a node but yields no component, the target becomes the node.
      if (Component* c = f.component()) return OfComponent(c);
    }
    return OfNode(n);
  }
  return HeadlessTarget{HeadlessTarget::Kind::Value, owner, nullptr, f};
}

// Splits "a.b[2].c" into the head and its steps, keeping brackets (with quotes) whole.
struct Parsed {
  // The views point into the text given to Parse, which must outlive this struct.
  std::string_view head;
  std::string_view filterField;
  std::string_view filterValue;
  bool filtered = false;
  std::vector<std::string_view> steps;  // ".name" or "[index]"
  std::string error;
};

// Returns the index of the ']' that ends the bracket at open, or npos. A ']' in double quotes does
// not count, and a backslash in quotes skips the next character, so \" does not end the quotes. In
// T[n="a]b"] with open 1, the ']' at 6 is passed over and 9 is returned.
std::size_t CloseBracket(std::string_view s, std::size_t open) {
  bool quoted = false;
  for (std::size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] == '\\' && quoted) {
      ++i;
    } else if (s[i] == '"') {
      quoted = !quoted;
    } else if (s[i] == ']' && !quoted) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Cuts the text without looking anything up. "A[f=1].list[2]" gives head "A", filter field "f"
// with value "1", and the steps ".list" and "[2]".
Parsed Parse(std::string_view t) {
  Parsed p;
  // Without a dot or bracket this is npos: the head is then the whole text and the loop below does
  // not run.
  std::size_t i = t.find_first_of(".[");
  p.head = t.substr(0, i);
  if (p.head.empty()) {
    p.error = fmt::format("'{}': a target starts with a slot, a type, a node path or a node name", t);
    return p;
  }
  while (i < t.size()) {
    if (t[i] == '.') {
      std::size_t next = t.find_first_of(".[", i + 1);
      std::string_view name = t.substr(i + 1, next == std::string_view::npos ? std::string_view::npos : next - i - 1);
      if (name.empty()) {
        p.error = fmt::format("'{}': a name is missing after '.'", t);
        return p;
      }
      // The step keeps its leading dot, as an index keeps its brackets; Resolve tells the two
      // kinds apart by that first character.
      p.steps.push_back(t.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
      i = next;
    } else {
      std::size_t close = CloseBracket(t, i);
      if (close == std::string_view::npos) {
        p.error = fmt::format("'{}': '[' without its ']'", t);
        return p;
      }
      std::string_view inside = t.substr(i + 1, close - i - 1);
      // Only a bracket straight after the head can be a filter. Once there is a step or a filter,
      // a bracket with '=' is taken as an index step.
      if (auto eq = inside.find('='); eq != std::string_view::npos && p.steps.empty() && !p.filtered) {
        p.filtered = true;
        // The split is at the first '=', so the value may contain more of them: "f=a=b" looks for
        // "a=b" in f.
        p.filterField = inside.substr(0, eq);
        p.filterValue = inside.substr(eq + 1);
        if (p.filterField.empty()) {
          p.error = fmt::format("'{}': a field name is missing before '='", t);
          return p;
        }
      } else if (inside.empty()) {
        p.error = fmt::format("'{}': an index is missing in '[]'", t);
        return p;
      } else {
        p.steps.push_back(t.substr(i, close - i + 1));
      }
      i = close + 1;
    }
  }
  return p;
}

std::vector<Node*> Named(const std::vector<Node*>& nodes, std::string_view name) {
  std::vector<Node*> out;
  for (Node* n : nodes) {
    if (n->name() == name) out.push_back(n);
  }
  return out;
}

}  // namespace

// Walks both scenes anew at each call, so the result reflects the nodes as they are now. The order
// matters to Head, which takes the first screen manager found.
std::vector<Node*> TargetResolver::AllNodes() const {
  std::vector<Node*> out;
  for (engine::Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
    auto nodes = Descendants(scene->root());
    out.insert(out.end(), nodes.begin(), nodes.end());
  }
  return out;
}

std::vector<Component*> TargetResolver::ComponentsOf(std::string_view type) const {
  std::vector<Component*> out;
  for (Node* n : AllNodes()) {
    for (std::size_t i = 0; i < n->componentCount(); ++i) {
      if (n->component(i)->TypeName() == type) out.push_back(n->component(i));
    }
  }
  return out;
}

TargetResolver::Result TargetResolver::Resolve(std::string_view target) const {
  if (target.empty()) return std::string("a target is missing");
  // A node named with dots or brackets is found whole first.
  if (target.find('/') != std::string_view::npos) {
    // If the whole text is no path, it may still be a path with steps, as in "Root/Child.field";
    // Parse and Head deal with that below.
    if (Node* n = engine_.Find(target)) return OfNode(n);
  }
  auto whole = Named(AllNodes(), target);
  // A plain name without dots or brackets is left to Head, where slots and component types come
  // before node names.
  if (whole.size() == 1 && target.find_first_of(".[") != std::string_view::npos) return OfNode(whole[0]);

  Parsed p = Parse(target);
  if (!p.error.empty()) return p.error;
  Result at = p.filtered ? Filtered(p.head, p.filterField, p.filterValue) : Head(p.head);
  // Counts the characters of target already resolved, so that an error can quote the part that
  // worked. For "A[n=1].b[2]" it is 6 after the filter; the step ".b" is then reported against
  // "A[n=1]" and "[2]" against "A[n=1].b".
  std::size_t written = p.head.size();
  if (p.filtered) written = CloseBracket(target, p.head.size()) + 1;
  for (std::string_view step : p.steps) {
    // Stops at the first failure, before the variant is read as a target below.
    if (auto* error = std::get_if<std::string>(&at)) return *error;
    std::string_view sofar = target.substr(0, written);
    written += step.size();
    const HeadlessTarget& here = std::get<HeadlessTarget>(at);
    if (step.front() == '.') {
      // here refers into at, which is replaced only after Member has returned its new result; do
      // not use here after the assignment.
      at = Member(here, step.substr(1), sofar);
    } else {
      at = Index(here, step.substr(1, step.size() - 2), sofar);
    }
  }
  return at;
}

TargetResolver::Result TargetResolver::Head(std::string_view head) const {
  // A slot of the screen manager.
  int64_t slot = 0;
  // A slot name wins over a type or node of the same name, but only while a screen manager is
  // loaded. Without one the search goes on below, and the hint at the end explains the missing
  // manager.
  if (engine::EnumTraits<SubMenus>::Info().ValueOf(head, slot)) {
    auto managers = ComponentsOf(UIManager::StaticTypeName());
    if (!managers.empty()) {
      // The cast relies on ComponentsOf having matched UIManager's own type name.
      auto* manager = static_cast<UIManager*>(managers.front());
      UIBase* screen = manager->GetSubMenu(static_cast<SubMenus>(slot));
      if (!screen) return fmt::format("the slot {} of the screen manager is empty", head);
      return OfComponent(screen);
    }
  }
  // A component type.
  auto typed = ComponentsOf(head);
  if (typed.size() == 1) return OfComponent(typed[0]);
  if (typed.size() > 1) {
    return fmt::format("ambiguous target '{}': {} components of that type ({}); use {}[field=VALUE] or a node path",
                       head, typed.size(), Candidates(typed), head);
  }
  // A node.
  if (head.find('/') != std::string_view::npos) {
    if (Node* n = engine_.Find(head)) return OfNode(n);
    return fmt::format("unknown target '{}': no node has that path", head);
  }
  // Node names come last, and several equal ones are refused instead of taking the first.
  auto named = Named(AllNodes(), head);
  if (named.size() == 1) return OfNode(named[0]);
  if (named.size() > 1) {
    return fmt::format("ambiguous target '{}': {} nodes have that name ({}); use a node path", head, named.size(),
                       Candidates(named));
  }
  // From here on nothing matched, and the rest only gathers what the error lists. The set drops
  // repeated types and sorts them.
  std::set<std::string> types;
  for (Node* n : AllNodes()) {
    for (std::size_t i = 0; i < n->componentCount(); ++i) types.insert(std::string(n->component(i)->TypeName()));
  }
  std::vector<std::string> slots;
  if (!ComponentsOf(UIManager::StaticTypeName()).empty()) {
    for (auto& [name, v] : engine::EnumTraits<SubMenus>::Info().values) slots.push_back(name);
  }
  std::vector<std::string> tops;
  for (engine::Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
    for (auto& name : ChildNames(scene->root())) tops.push_back(name);
  }
  std::string why = engine::ComponentRegistry::Contains(head)
                        ? fmt::format("no component of type {} is in the loaded scenes", head)
                        : std::string("not a screen slot, a component type, a node path or a node name");
  // Too early is the usual cause: say what makes the target exist.
  std::string hint;
  // Before the first frame this hint takes precedence over the one about the screen manager, which
  // is given only for a head that is a slot name.
  if (engine_.frameCount() == 0) {
    hint = "; no frame has run yet and the scenes load with the first one: run 'frames 1' or 'wait S' first";
  } else if (slots.empty() && engine::EnumTraits<SubMenus>::Info().ValueOf(head, slot)) {
    hint = "; the screen manager is not loaded yet (the main scene follows the splash video): wait for it first, "
           "e.g. 'until \"Korvane application Initilize\" 6'";
  }
  return fmt::format("unknown target '{}': {} (slots: {}; types: {}; top nodes: {}){}", head, why, List(slots),
                     List({types.begin(), types.end()}), List(tops), hint);
}

TargetResolver::Result TargetResolver::Filtered(std::string_view type, std::string_view field,
                                                std::string_view value) const {
  auto typed = ComponentsOf(type);
  if (typed.empty()) return fmt::format("unknown target '{}[{}={}]': no component of type {} in the scenes", type, field, value, type);
  std::vector<Component*> matches;
  std::vector<std::string> values;
  for (Component* c : typed) {
    // The components share one type name, so a field missing on one of them ends the search with
    // that component's field list.
    FieldRef f = engine::FieldFinder::Find(*c, field);
    if (!f) return fmt::format("{} has no field '{}' (fields: {})", type, field, List(FieldNames(*c)));
    if (engine::FieldText::Matches(f, value)) matches.push_back(c);
    values.push_back(engine::FieldText::Print(f));
  }
  if (matches.size() == 1) return OfComponent(matches[0]);
  if (matches.empty()) {
    // std::unique drops only neighbouring repeats, so the values are sorted first: 2, 1, 2 is
    // listed as 1, 2.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return fmt::format("unknown target '{}[{}={}]': no {} has {} = {} (values: {})", type, field, value, type, field,
                       value, List(values));
  }
  return fmt::format("ambiguous target '{}[{}={}]': {} match ({})", type, field, value, matches.size(),
                     Candidates(matches));
}

TargetResolver::Result TargetResolver::Member(const HeadlessTarget& at, std::string_view name,
                                              std::string_view written) const {
  // Three outcomes: the one node of that name, an error text when there are several, or monostate
  // when there is none. Only monostate lets the caller try the next meaning of the name; an
  // ambiguous name ends the step.
  auto descendant = [&](Node& node) -> std::variant<Node*, std::string, std::monostate> {
    auto found = Named(Descendants(node), name);
    if (found.size() == 1) return found[0];
    if (found.size() > 1) {
      return fmt::format("ambiguous target '{}.{}': {} descendants have that name ({})", written, name, found.size(),
                         Candidates(found));
    }
    return std::monostate{};
  };
  switch (at.kind) {
    case HeadlessTarget::Kind::Component: {
      // A field hides a descendant of the same name; on a node, below, descendants are tried
      // first.
      if (FieldRef f = engine::FieldFinder::Find(*at.component, name)) return OfField(f, at.node);
      auto d = descendant(*at.node);
      if (auto* n = std::get_if<Node*>(&d)) return OfNode(*n);
      if (auto* e = std::get_if<std::string>(&d)) return *e;
      return fmt::format("unknown target '{}.{}': {} has no field or descendant '{}' (fields: {}; children: {})", written,
                         name, at.component->TypeName(), name, List(FieldNames(*at.component)), List(ChildNames(*at.node)));
    }
    case HeadlessTarget::Kind::Node: {
      auto d = descendant(*at.node);
      if (auto* n = std::get_if<Node*>(&d)) return OfNode(*n);
      if (auto* e = std::get_if<std::string>(&d)) return *e;
      // The first component of that class on the node is taken, and a field of the same name is
      // then not looked for.
      for (std::size_t i = 0; i < at.node->componentCount(); ++i) {
        if (at.node->component(i)->TypeName() == name) return OfComponent(at.node->component(i));
      }
      // Collects the components that declare the field so that two of them give an error. field
      // keeps the last one found, which is the right one when the count is exactly 1.
      std::vector<Component*> declaring;
      FieldRef field;
      for (std::size_t i = 0; i < at.node->componentCount(); ++i) {
        if (FieldRef f = engine::FieldFinder::Find(*at.node->component(i), name)) {
          declaring.push_back(at.node->component(i));
          field = f;
        }
      }
      if (declaring.size() == 1) return OfField(field, at.node);
      if (declaring.size() > 1) {
        return fmt::format("ambiguous target '{}.{}': {} components of {} declare '{}' ({})", written, name,
                           declaring.size(), at.node->path(), name, Candidates(declaring));
      }
      std::vector<std::string> components;
      for (std::size_t i = 0; i < at.node->componentCount(); ++i) {
        components.emplace_back(at.node->component(i)->TypeName());
      }
      return fmt::format("unknown target '{}.{}': {} has no descendant, component or field '{}' (children: {}; "
                         "components: {})",
                         written, name, at.node->path(), name, List(ChildNames(*at.node)), List(components));
    }
    case HeadlessTarget::Kind::Value: {
      if (at.value.kind() == FieldKind::Object) {
        if (FieldRef f = engine::FieldFinder::Find(at.value, name)) return OfField(f, at.node);
        return fmt::format("unknown target '{}.{}': no member '{}' (members: {})", written, name, name,
                           List(FieldNames(at.value)));
      }
      // OfField turns a reference that has a node into a node or component target, so one that is
      // still a value here is empty.
      if (at.value.kind() == FieldKind::Node || at.value.kind() == FieldKind::Component) {
        return fmt::format("'{}' is null (it refers to nothing)", written);
      }
      if (at.value.kind() == FieldKind::List) {
        return fmt::format("'{}' is a list of {} entries: use {}[i]", written, at.value.size(), written);
      }
      return fmt::format("'{}' is a value of type {}: it has no '{}'", written, at.value.type().name, name);
    }
  }
  return std::string("unreachable");
}

TargetResolver::Result TargetResolver::Index(const HeadlessTarget& at, std::string_view index,
                                             std::string_view written) const {
  if (at.kind != HeadlessTarget::Kind::Value || at.value.kind() != FieldKind::List) {
    return fmt::format("'{}' is not a list: '[{}]' needs a list field", written, index);
  }
  const std::size_t size = at.value.size();
  // An enumeration name is tried before a number, and only for lists whose type names an index
  // enumeration.
  int64_t i = -1;
  const engine::FieldType* byEnum = at.value.type().indexEnum;
  if (byEnum && byEnum->enumInfo && byEnum->enumInfo->ValueOf(index, i)) {
    // An enumeration name; lists indexed by an enumeration hold its values in order.
    const auto& values = byEnum->enumInfo->values;
    auto it = std::find_if(values.begin(), values.end(), [&](auto& v) { return v.first == index; });
    // The index is the name's position in the enumeration, not its numeric value: with values 10,
    // 20 and 30, the second name selects entry 1.
    i = it - values.begin();
  } else {
    auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i);
    // The number must use up the whole text: "2x" parses as 2 but stops at the x and is refused.
    // "-1" does parse, and is turned down by the range check below.
    if (ec != std::errc() || end != index.data() + index.size()) {
      return fmt::format("'{}[{}]': the index is a whole number{}", written, index,
                         byEnum ? " or a " + byEnum->name + " name" : std::string());
    }
  }
  if (i < 0 || static_cast<std::size_t>(i) >= size) {
    // The range is left out for an empty list, where size - 1 would wrap around to a huge number.
    return fmt::format("'{}[{}]': the list has {} entries{}", written, index, size,
                       size ? fmt::format(" (0 to {})", size - 1) : std::string());
  }
  return OfField(at.value[static_cast<std::size_t>(i)], at.node);
}
