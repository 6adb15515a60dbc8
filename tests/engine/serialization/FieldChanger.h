#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Color.h"
#include "engine/core/Node.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/RecordRegistry.h"

// Gives declared fields values other than the ones they hold, for tests that check a copy
// carries every field: numbers and texts change, lists grow by one entry, references point at
// objects this changer owns (components and records of the field's type, made through the
// registries). A field it cannot change (a reference to an unregistered type) stays as it is.
class FieldChanger {
 public:
  // The node that holds the components references are pointed at is inactive, so that they never wake.
  FieldChanger() { node_.SetActive(false); }

  // Changes every field of an object with Describe; false when some field could not be changed.
  template <class T>
  bool ChangeAll(T& object) {
    bool all = true;
    for (auto& [name, field] : engine::FieldFinder::All(object)) all = Change(field) && all;
    return all;
  }

  // Changes one field; false when it could not.
  bool Change(engine::FieldRef field) {
    using engine::FieldKind;
    const engine::FieldType& type = field.type();
    void* p = field.data();
    switch (type.kind) {
      case FieldKind::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); return true;
      case FieldKind::Integer:
      case FieldKind::Enum: {
        int64_t v = type.getInt(p);
        type.setInt(p, v < type.maxInt ? v + 1 : v - 1);
        return true;
      }
      case FieldKind::Real: type.setReal(p, type.getReal(p) + 1.5); return true;
      case FieldKind::String: *static_cast<std::string*>(p) += "~"; return true;
      case FieldKind::Color: {
        auto& c = *static_cast<engine::Color*>(p);
        c.r = c.r > 0.5f ? 0.25f : 0.75f;
        return true;
      }
      case FieldKind::Vector2: static_cast<engine::Vector2*>(p)->x += 3; return true;
      case FieldKind::Vector3: static_cast<engine::Vector3*>(p)->z += 3; return true;
      case FieldKind::Node: type.setNode(p, &node_); return true;
      case FieldKind::Component: return ChangeComponent(type, p);
      case FieldKind::Sprite: *static_cast<const engine::Sprite**>(p) = &sprite_; return true;
      case FieldKind::AudioClip: *static_cast<const engine::AudioClip**>(p) = &clip_; return true;
      case FieldKind::Record: {
        const engine::Record* target = RecordOf(type.targetType);
        return target && type.setRecord(p, target);
      }
      case FieldKind::Object: {
        bool all = true;
        for (auto& [name, entry] : engine::FieldFinder::All(field)) all = Change(entry) && all;
        return all;
      }
      case FieldKind::List: {
        if (type.resize) type.resize(p, field.size() + 1);
        bool all = true;
        for (std::size_t i = 0; i < field.size(); ++i) all = Change(field[i]) && all;
        return all;
      }
    }
    return false;
  }

 private:
  // Points a component reference at a component of its type: one made by that name, else the
  // first registered type that is one (for references to base classes).
  bool ChangeComponent(const engine::FieldType& type, void* p) {
    auto it = components_.find(type.targetType);
    if (it != components_.end()) return it->second && type.setComponent(p, it->second);
    engine::Component*& found = components_[type.targetType];
    if (auto made = engine::ComponentRegistry::Create(type.targetType)) {
      found = node_.AddComponent(std::move(made));
    } else {
      for (const std::string& name : engine::ComponentRegistry::Names()) {
        auto candidate = engine::ComponentRegistry::Create(name);
        if (candidate && type.setComponent(p, candidate.get())) {
          found = node_.AddComponent(std::move(candidate));
          break;
        }
      }
    }
    return found && type.setComponent(p, found);
  }
  const engine::Record* RecordOf(const std::string& typeName) {
    auto it = records_.find(typeName);
    if (it != records_.end()) return it->second.get();
    return (records_[typeName] = engine::RecordRegistry::Create(typeName)).get();
  }

  engine::Node node_{"FieldChangerTarget"};
  engine::Sprite sprite_{"Changed/Sprite", "changed.svg", {4, 4}};
  engine::AudioClip clip_{"Changed/Clip", "changed.wav", 1};
  std::unordered_map<std::string, engine::Component*> components_;
  std::unordered_map<std::string, std::unique_ptr<engine::Record>> records_;
};
