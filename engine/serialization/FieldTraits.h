/*
 * Maps a C++ type, at compile time, to the run-time FieldType that describes it: a kind, a name
 * and captureless functions that work on a void* to the value. Constrained specialisations pick
 * the kind, and list types pull in the type of their element, so nested fields resolve
 * recursively. Each Type() returns one static object whose address serves as the type's identity.
 * The functions cast without checking, so a FieldType must only be used with data of the type it
 * was made for.
 */
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/serialization/FieldType.h"
#include "engine/serialization/ListTraits.h"
#include "engine/serialization/Record.h"

namespace engine {

// The FieldType of a C++ type that can be a declared field. Specialised below for every
// supported kind; a field of any other type does not compile.
template <class T>
struct FieldTraits {
  // The condition depends on T, so it fails only when an unsupported type is actually used as a
  // field, not when the header is parsed.
  static_assert(sizeof(T) == 0,
                "not a field type: use bool, an integer, float, double, std::string, an enumeration with "
                "DODA_ENUM names, Color, Vector2, Vector3, Ref<Node>, Ref<Component type>, const Sprite*, "
                "const AudioClip*, const Record type*, a type with Describe(Fields&), or a list of these");
};

namespace detail {

// The demangled class name of T, for types without StaticTypeName.
std::string DemangledName(const std::type_info& type);

template <class T>
std::string ClassName() {
  // A declared type name wins, which keeps Ref and record type names equal to the name the class
  // gives itself.
  if constexpr (requires { T::StaticTypeName(); }) {
    return std::string(T::StaticTypeName());
  } else {
    return DemangledName(typeid(T));
  }
}

template <class T>
constexpr const char* IntegerName() {
  if constexpr (std::is_signed_v<T>) {
    if constexpr (sizeof(T) == 1) return "int8";
    if constexpr (sizeof(T) == 2) return "int16";
    if constexpr (sizeof(T) == 4) return "int";
    if constexpr (sizeof(T) == 8) return "int64";
  } else {
    if constexpr (sizeof(T) == 1) return "uint8";
    if constexpr (sizeof(T) == 2) return "uint16";
    if constexpr (sizeof(T) == 4) return "uint32";
    if constexpr (sizeof(T) == 8) return "uint64";
  }
}

// The FieldType::assign of T, or null when T has no copy assignment.
template <class T>
constexpr auto AssignOf() -> void (*)(void*, const void*) {
  // A null result is meaningful: FieldCopier then copies the value field by field or entry by
  // entry.
  if constexpr (std::is_copy_assignable_v<T>) {
    return [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); };
  } else {
    return nullptr;
  }
}

template <class T>
concept Describable = requires(T& t, Fields& f) { t.Describe(f); };

template <class C>
concept ListLike = requires { typename ListTraits<C>::Element; };

}  // namespace detail

template <>
struct FieldTraits<bool> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<std::string> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<Color> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<Vector2> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<Vector3> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<Ref<Node>> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<const Sprite*> {
  static const FieldType& Type();
};
template <>
struct FieldTraits<const AudioClip*> {
  static const FieldType& Type();
};

// bool counts as integral in C++, so it is excluded here and keeps its own kind.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldTraits<T> {
  static const FieldType& Type() {
    static const FieldType type = [] {
      FieldType t{FieldKind::Integer, detail::IntegerName<T>()};
      t.assign = detail::AssignOf<T>();
      t.getInt = [](const void* p) { return static_cast<int64_t>(*static_cast<const T*>(p)); };
      // The cast narrows without a check, so a value must be tested against minInt and maxInt
      // first: 300 stored in a uint8 would become 44.
      t.setInt = [](void* p, int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
      t.minInt = static_cast<int64_t>(std::numeric_limits<T>::min());
      // The largest uint64 does not fit in an int64_t, so its upper bound stops at the int64_t
      // maximum. Smaller types keep their full range, such as 0 to 255 for uint8.
      t.maxInt = sizeof(T) < 8 || std::is_signed_v<T> ? static_cast<int64_t>(std::numeric_limits<T>::max())
                                                      : std::numeric_limits<int64_t>::max();
      return t;
    }();
    return type;
  }
};

template <class T>
  requires std::is_floating_point_v<T>
struct FieldTraits<T> {
  static const FieldType& Type() {
    static const FieldType type = [] {
      FieldType t{FieldKind::Real, sizeof(T) == sizeof(float) ? "float" : "double"};
      t.assign = detail::AssignOf<T>();
      t.getReal = [](const void* p) { return static_cast<double>(*static_cast<const T*>(p)); };
      // A float field loses precision here: 0.1 reads back as about 0.1000000015.
      t.setReal = [](void* p, double v) { *static_cast<T*>(p) = static_cast<T>(v); };
      return t;
    }();
    return type;
  }
};

template <class E>
  requires std::is_enum_v<E>
struct FieldTraits<E> {
  // EnumTraits<E> is only declared in general, so the names must be declared before this
  // specialisation is first instantiated for E.
  static_assert(requires { EnumTraits<E>::Info(); },
                "declare the names of this enumeration with DODA_ENUM (engine/serialization/EnumTraits.h)");
  static const FieldType& Type() {
    static const FieldType type = [] {
      using U = std::underlying_type_t<E>;
      const EnumInfo& info = EnumTraits<E>::Info();
      FieldType t{FieldKind::Enum, info.name};
      t.assign = detail::AssignOf<E>();
      t.getInt = [](const void* p) { return static_cast<int64_t>(static_cast<U>(*static_cast<const E*>(p))); };
      t.setInt = [](void* p, int64_t v) { *static_cast<E*>(p) = static_cast<E>(static_cast<U>(v)); };
      t.minInt = static_cast<int64_t>(std::numeric_limits<U>::min());
      t.maxInt = static_cast<int64_t>(std::numeric_limits<U>::max());
      // Info() returns a function-local static, so the stored pointer stays valid.
      t.enumInfo = &info;
      return t;
    }();
    return type;
  }
};

// The base-class test needs T to be a complete type wherever such a field is described.
template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
  static const FieldType& Type() {
    static const FieldType type = [] {
      FieldType t{FieldKind::Component, "Ref<" + detail::ClassName<T>() + ">"};
      t.targetType = detail::ClassName<T>();
      t.assign = detail::AssignOf<Ref<T>>();
      t.getComponent = [](const void* p) -> Component* { return static_cast<const Ref<T>*>(p)->get(); };
      // Null clears the reference and succeeds. A component of another type returns false and
      // leaves the old reference in place, so the caller can report it.
      t.setComponent = [](void* p, Component* c) {
        auto& ref = *static_cast<Ref<T>*>(p);
        if (!c) {
          ref = nullptr;
          return true;
        }
        T* typed = dynamic_cast<T*>(c);
        if (!typed) return false;
        ref = typed;
        return true;
      };
      return t;
    }();
    return type;
  }
};

template <class R>
  requires std::is_base_of_v<Record, R>
struct FieldTraits<const R*> {
  static const FieldType& Type() {
    static const FieldType type = [] {
      FieldType t{FieldKind::Record, detail::ClassName<R>()};
      t.targetType = detail::ClassName<R>();
      t.assign = detail::AssignOf<const R*>();
      t.getRecord = [](const void* p) -> const Record* { return *static_cast<const R* const*>(p); };
      // Follows the same contract as setComponent: null clears, a record that is not an R is
      // refused and the pointer stays unchanged.
      t.setRecord = [](void* p, const Record* r) {
        auto& ptr = *static_cast<const R**>(p);
        if (!r) {
          ptr = nullptr;
          return true;
        }
        const R* typed = dynamic_cast<const R*>(r);
        if (!typed) return false;
        ptr = typed;
        return true;
      };
      return t;
    }();
    return type;
  }
};

// Components also have Describe, but they are referred to through Ref<T> rather than embedded as
// values. Leaving out list-like types keeps this specialisation from competing with the list one.
template <class T>
  requires(detail::Describable<T> && !std::is_base_of_v<Component, T> && !detail::ListLike<T>)
struct FieldTraits<T> {
  static const FieldType& Type() {
    static const FieldType type = [] {
      FieldType t{FieldKind::Object, detail::ClassName<T>()};
      // When T is copy-assignable this copies the whole object, including members that Describe
      // does not declare.
      t.assign = detail::AssignOf<T>();
      t.describe = [](void* p, Fields& f) { static_cast<T*>(p)->Describe(f); };
      return t;
    }();
    return type;
  }
};

template <class C>
  requires detail::ListLike<C>
struct FieldTraits<C> {
  static const FieldType& Type() {
    using L = ListTraits<C>;
    using Element = typename L::Element;
    static const FieldType type = [] {
      // An Object type only stores its describe function and does not run it here, so a described
      // type may hold a list of itself without re-entering its own initialisation.
      const FieldType& element = FieldTraits<Element>::Type();
      FieldType t{FieldKind::List, "list<" + element.name + ">"};
      t.element = &element;
      t.assign = detail::AssignOf<C>();
      t.size = [](const void* p) { return L::Size(*static_cast<const C*>(p)); };
      // A fixed-size list leaves resize unset; callers must check it before calling, as
      // FieldCopier does.
      if constexpr (!L::fixedSize) {
        t.resize = [](void* p, std::size_t n) { L::Resize(*static_cast<C*>(p), n); };
      }
      t.at = [](void* p, std::size_t i) -> void* { return &L::At(*static_cast<C*>(p), i); };
      // A container that names its index enumeration is renamed after it: with index Modes and
      // element int, "list<int>" becomes "array<Modes, int>".
      if constexpr (requires { typename L::Index; }) {
        t.indexEnum = &FieldTraits<typename L::Index>::Type();
        t.name = "array<" + t.indexEnum->name + ", " + element.name + ">";
      }
      return t;
    }();
    return type;
  }
};

// The type of list C read as indexed by enumeration E (for containers whose type does not name
// their index enumeration): its data may be an object keyed by E's value names. With
// skipBadEntries, an entry that does not bind is a warning and is left out.
template <class C, class E, bool skipBadEntries = false>
const FieldType& IndexedListType() {
  static_assert(detail::ListLike<C> && std::is_enum_v<E>, "IndexedBy<E> applies to list fields");
  static const FieldType type = [] {
    // Works on a copy so that plain fields of type C stay unindexed. Each combination of C, E and
    // skipBadEntries gets its own static and thus its own identity, so FieldRef::As<C>() gives
    // nullptr for such a field although the data is a C.
    FieldType t = FieldTraits<C>::Type();
    t.indexEnum = &FieldTraits<E>::Type();
    t.skipBadEntries = skipBadEntries;
    t.name = "array<" + t.indexEnum->name + ", " + t.element->name + ">";
    return t;
  }();
  return type;
}

}  // namespace engine
