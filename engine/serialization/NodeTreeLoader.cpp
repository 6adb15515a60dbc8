/*
 * Turns a parsed JSON document into nodes and components under a holder node, in one depth-first
 * walk followed by one pass that resolves references. Build checks the outer shape, and BuildNode
 * recurses through "children", passing entries with a "prefab" key to BuildPrefabPlacement and
 * component entries to BuildComponent. A fault is reported to the shared context with its path,
 * and the walk goes on with the next key or entry, so one load can report several faults and leave
 * a partly built tree.
 */
#include "engine/serialization/NodeTreeLoader.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "engine/serialization/RectTransformFields.h"

namespace engine {

using nlohmann::json;

void NodeTreeLoader::Build(const json& document, Node& holder, BindContext& context) {
  JsonPath top;
  if (!document.is_object()) {
    context.Error(top, fmt::format("expected an object with \"nodes\", found {}", JsonFieldBinder::Describe(document)));
    return;
  }
  // An unknown top-level key is reported but does not stop the load; the nodes are still built.
  for (auto& [key, unused] : document.items()) {
    if (key != "nodes") context.Error(JsonPath(top, key), fmt::format("unknown key '{}' (expected \"nodes\")", key));
  }
  auto nodes = document.find("nodes");
  if (nodes == document.end()) {
    context.Error(top, "missing key 'nodes'");
    return;
  }
  JsonPath at(top, "nodes");
  if (!nodes->is_array()) {
    context.Error(at, fmt::format("expected a list of nodes, found {}", JsonFieldBinder::Describe(*nodes)));
    return;
  }
  for (std::size_t i = 0; i < nodes->size(); ++i) BuildNode((*nodes)[i], JsonPath(at, i), holder, context);
  // This has to follow the loop, because a reference in the first entry may name a node that only
  // the last entry creates.
  context.ResolveReferences(holder);
}

// The shape and the name are checked before any node is created, so a rejected entry adds nothing
// to `parent`, and its children are skipped with it.
void NodeTreeLoader::BuildNode(const json& data, const JsonPath& at, Node& parent, BindContext& context) {
  if (!data.is_object()) {
    context.Error(at, fmt::format("expected a node, found {}", JsonFieldBinder::Describe(data)));
    return;
  }
  auto name = data.find("name");
  if (name == data.end()) {
    context.Error(at, "missing key 'name'");
    return;
  }
  if (!name->is_string()) {
    context.Error(JsonPath(at, "name"), fmt::format("expected a node name, found {}", JsonFieldBinder::Describe(*name)));
    return;
  }
  // Tested before CreateChild because a placement gets its top node from the prefab's copy;
  // creating one here as well would leave an extra empty node.
  if (data.contains("prefab")) {
    BuildPrefabPlacement(data, at, parent, context);
    return;
  }
  Node& node = *parent.CreateChild(name->get<std::string>());
  // nlohmann::json keeps object keys sorted, so they arrive as active, children, components, rect
  // whatever the file's order. The children are therefore built before this node's own components.
  for (auto& [key, value] : data.items()) {
    // Holds a pointer to `at` and a view of `key`, so it must not outlive this iteration.
    JsonPath here(at, key);
    if (key == "name" || BindPlacementKey(key, value, here, node, context)) continue;
    if (key == "components") {
      if (!value.is_array()) {
        context.Error(here, fmt::format("expected a list of components, found {}", JsonFieldBinder::Describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) BuildComponent(value[i], JsonPath(here, i), node, context);
    } else if (key == "children") {
      if (!value.is_array()) {
        context.Error(here, fmt::format("expected a list of nodes, found {}", JsonFieldBinder::Describe(value)));
        continue;
      }
      for (std::size_t i = 0; i < value.size(); ++i) BuildNode(value[i], JsonPath(here, i), node, context);
    } else {
      context.Error(here, fmt::format("unknown key '{}' of a node (expected name, active, rect, components, children)",
                                      key));
    }
  }
}

// True means the key was recognised, even if its value was faulty. The callers then skip it, so a
// bad "active" gives one error and not a second one about an unknown key.
bool NodeTreeLoader::BindPlacementKey(const std::string& key, const json& value, const JsonPath& here, Node& node,
                                      BindContext& context) {
  if (key == "active") {
    if (!value.is_boolean()) {
      context.Error(here, fmt::format("expected true or false, found {}", JsonFieldBinder::Describe(value)));
    } else {
      node.SetActive(value.get<bool>());
    }
    return true;
  }
  if (key == "rect") {
    // The wrapper holds a reference to the node's own rectangle, so binding writes straight into
    // the node and nothing needs copying back.
    RectTransformFields rect{node.rect()};
    JsonFieldBinder::Bind(value, here, rect, "RectTransform", context);
    return true;
  }
  return false;
}

// Relies on BuildNode having checked that `data` is an object with a string "name" and a "prefab"
// key: operator[] on a const json must not be given a missing key.
void NodeTreeLoader::BuildPrefabPlacement(const json& data, const JsonPath& at, Node& parent, BindContext& context) {
  const json& prefab = data["prefab"];
  JsonPath prefabAt(at, "prefab");
  if (!prefab.is_string()) {
    context.Error(prefabAt, fmt::format("expected a prefab name, found {}", JsonFieldBinder::Describe(prefab)));
    return;
  }
  if (!context.assets()) {
    context.Error(prefabAt, "prefabs cannot be placed here");
    return;
  }
  std::string why;
  const Node* original = context.assets()->FindPrefab(prefab.get<std::string>(), why);
  if (!original) {
    context.Error(prefabAt, why);
    return;
  }
  // The copy keeps the prefab's inner references (remapped to the copy); the placement may
  // rename it, show or hide it and move it.
  Node& node = *Engine::CopyInto(*original, parent);
  // The copy arrives with the prefab's own top name. Renaming it here, before Build resolves
  // references, lets the file's paths find it under the entry's name.
  node.SetName(data["name"].get<std::string>());
  for (auto& [key, value] : data.items()) {
    JsonPath here(at, key);
    if (key == "name" || key == "prefab" || BindPlacementKey(key, value, here, node, context)) continue;
    // "components" and "children" end up here too: a placement cannot add to its prefab. For the
    // first top node, a "children" key is reported at /nodes/0/children.
    context.Error(here,
                  fmt::format("unknown key '{}' of a prefab placement (expected name, prefab, active, rect)", key));
  }
}

// The type is looked up before anything is attached, so an unknown type costs the node only that
// component.
void NodeTreeLoader::BuildComponent(const json& data, const JsonPath& at, Node& node, BindContext& context) {
  if (!data.is_object()) {
    context.Error(at, fmt::format("expected a component, found {}", JsonFieldBinder::Describe(data)));
    return;
  }
  auto type = data.find("component");
  if (type == data.end()) {
    context.Error(at, "missing key 'component' (the component's type name)");
    return;
  }
  if (!type->is_string()) {
    context.Error(JsonPath(at, "component"),
                  fmt::format("expected a component type name, found {}", JsonFieldBinder::Describe(*type)));
    return;
  }
  const std::string& typeName = type->get_ref<const std::string&>();
  auto made = ComponentRegistry::Create(typeName);
  if (!made) {
    context.Error(JsonPath(at, "component"), fmt::format("unknown component type '{}'", typeName));
    return;
  }
  // The node takes ownership before the fields are bound; `made` is empty from here on, so the
  // rest works through the reference.
  Component& component = *node.AddComponent(std::move(made));
  auto enabled = data.find("enabled");
  if (enabled != data.end()) {
    if (enabled->is_boolean()) {
      component.SetEnabled(enabled->get<bool>());
    } else {
      context.Error(JsonPath(at, "enabled"),
                    fmt::format("expected true or false, found {}", JsonFieldBinder::Describe(*enabled)));
    }
  }
  // The pointer goes in as a Component* and is cast back to exactly that type, as a void* round
  // trip requires. The two reserved keys were consumed above; without the list the binder would
  // report them as unknown fields.
  JsonFieldBinder::BindObject(
      data, at, &component, [](void* p, Fields& f) { static_cast<Component*>(p)->Describe(f); }, typeName, context,
      {"component", "enabled"});
}

}  // namespace engine
