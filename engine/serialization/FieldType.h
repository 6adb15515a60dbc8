#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Component;
class Fields;
class Node;
class Record;
struct EnumInfo;

// What a declared field holds; decides how data binds to it and how it prints.
enum class FieldKind : uint8_t {
  Bool,       // bool
  Integer,    // int8 .. int64, uint8 .. uint32
  Real,       // float, double
  String,     // std::string
  Enum,       // an enumeration with declared names (EnumTraits)
  Color,      // Color
  Vector2,    // Vector2
  Vector3,    // Vector3
  Node,       // Ref<Node>: a node path in data
  Component,  // Ref<T>: a node path in data, the component found on that node by type
  Sprite,     // const Sprite*: a sprite name in data
  AudioClip,  // const AudioClip*: a sound name in data
  Record,     // const T* of a record type: a record name in data
  Object,     // a value type with its own Describe: an object in data
  List,       // std::vector, std::array or any type with ListTraits
};

// The type-erased description of a field's C++ type: one static instance per type, made by
// FieldTraits<T>::Type(). Only the operations of the field's kind are set.
struct FieldType {
  FieldType(FieldKind k, std::string n) : kind(k), name(std::move(n)) {}

  FieldKind kind;
  std::string name;  // shown in messages: "int", "float", "Modes", "Ref<UIButton>", "list<int>"

  // Every kind whose C++ type can be assigned: copies the value at `from` into `to` (FieldCopier).
  void (*assign)(void* to, const void* from) = nullptr;

  // Integer and Enum: the stored integer and its range.
  int64_t (*getInt)(const void*) = nullptr;
  void (*setInt)(void*, int64_t) = nullptr;
  int64_t minInt = 0;
  int64_t maxInt = 0;
  // Real.
  double (*getReal)(const void*) = nullptr;
  void (*setReal)(void*, double) = nullptr;
  // Enum: the names and values.
  const EnumInfo* enumInfo = nullptr;
  // Node and Component references.
  Node* (*getNode)(const void*) = nullptr;
  void (*setNode)(void*, Node*) = nullptr;
  Component* (*getComponent)(const void*) = nullptr;
  // Sets the reference when the component has the field's type; false otherwise.
  bool (*setComponent)(void*, Component*) = nullptr;
  // Record references.
  const Record* (*getRecord)(const void*) = nullptr;
  bool (*setRecord)(void*, const Record*) = nullptr;
  // Component and Record references: the class name of the target ("UIButton").
  std::string targetType;
  // Object: visits the value's fields.
  void (*describe)(void*, Fields&) = nullptr;
  // List: the entries' type, their count and access; `resize` is null for fixed-size lists.
  const FieldType* element = nullptr;
  std::size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, std::size_t) = nullptr;
  void* (*at)(void*, std::size_t) = nullptr;
  // Fixed-size lists indexed by an enumeration (enum arrays): the index enumeration.
  const FieldType* indexEnum = nullptr;
  // Lists: an entry that does not bind is a warning of the file and is skipped, not an error.
  bool skipBadEntries = false;
};

}  // namespace engine
