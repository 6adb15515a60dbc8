#pragma once
#include <nlohmann/json.hpp>

#include "engine/serialization/BindContext.h"
#include "engine/serialization/JsonPath.h"

namespace engine {

class Node;

// Builds node trees from scene and prefab documents:
//   {"nodes": [{"name": "Home", "active": true, "rect": {"anchoredPosition": [0, 10], ...},
//               "components": [{"component": "UIHome", "enabled": true, "buttonBack": "Home/Back"}],
//               "children": [...]}]}
// Only "name" is required. A component's keys other than "component" and "enabled" are its
// declared fields. Node and component references are node paths from the top of the file
// ("Home/Main/ButtonSay"), resolved once every node exists.
// A node entry {"name": "BLESettings", "prefab": "Screens/BLESettings", "active": false,
// "rect": {...}} places a copy of that prefab (its top node, renamed) instead; references
// inside the prefab lead into the copy, and the file's own paths reach into it by name.
class NodeTreeLoader {
 public:
  // Builds the document's top nodes as children of `holder` (a node outside any scene, so
  // that nothing wakes while fields are bound) and resolves the references; faults go to the
  // context.
  static void Build(const nlohmann::json& document, Node& holder, BindContext& context);

 private:
  static void BuildNode(const nlohmann::json& data, const JsonPath& at, Node& parent, BindContext& context);
  // Binds "active" or "rect" of a node entry; false for any other key.
  static bool BindPlacementKey(const std::string& key, const nlohmann::json& value, const JsonPath& here, Node& node,
                               BindContext& context);
  static void BuildPrefabPlacement(const nlohmann::json& data, const JsonPath& at, Node& parent,
                                   BindContext& context);
  static void BuildComponent(const nlohmann::json& data, const JsonPath& at, Node& node, BindContext& context);
};

}  // namespace engine
