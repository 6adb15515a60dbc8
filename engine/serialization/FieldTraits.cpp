/*
 * Builds the field types that need no template parameter, plus the class-name helper the templated
 * ones use. Each Type() fills a function-local static on its first call and then returns that same
 * object, so its address identifies the type; FieldRef::As and FieldCopier rely on this.
 */
#include "engine/serialization/FieldTraits.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace detail {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so the pointer frees it with std::free. If
  // demangling fails, the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && text ? text.get() : type.name();
  auto template_at = name.find('<');
  // The search for "::" starts at the first '<', so qualifiers inside template arguments don't
  // count: "engine::Foo<engine::Bar>" gives "Foo<engine::Bar>", not "Bar>". Without a '<' the
  // whole name is searched.
  auto at = name.rfind("::", template_at);
  return at == std::string::npos ? name : name.substr(at + 2);
}

}  // namespace detail

const FieldType& FieldTraits<bool>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Bool, "bool"};
    t.assign = detail::AssignOf<bool>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<std::string>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::String, "string"};
    t.assign = detail::AssignOf<std::string>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<Color>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Color, "Color"};
    t.assign = detail::AssignOf<Color>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<Vector2>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Vector2, "Vector2"};
    t.assign = detail::AssignOf<Vector2>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<Vector3>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Vector3, "Vector3"};
    t.assign = detail::AssignOf<Vector3>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<Ref<Node>>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::Node, "Ref<Node>"};
    t.assign = detail::AssignOf<Ref<Node>>();
    t.getNode = [](const void* p) -> Node* { return static_cast<const Ref<Node>*>(p)->get(); };
    // Assigning through Ref<Node> rather than writing a raw pointer keeps whatever bookkeeping Ref
    // does; a null node leaves the reference empty.
    t.setNode = [](void* p, Node* n) { *static_cast<Ref<Node>*>(p) = n; };
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<const Sprite*>::Type() {
  static const FieldType type = [] {
    // The field holds a plain pointer, so assigning it makes both objects name the same sprite.
    FieldType t{FieldKind::Sprite, "Sprite"};
    t.assign = detail::AssignOf<const Sprite*>();
    return t;
  }();
  return type;
}

const FieldType& FieldTraits<const AudioClip*>::Type() {
  static const FieldType type = [] {
    FieldType t{FieldKind::AudioClip, "AudioClip"};
    t.assign = detail::AssignOf<const AudioClip*>();
    return t;
  }();
  return type;
}

}  // namespace engine
