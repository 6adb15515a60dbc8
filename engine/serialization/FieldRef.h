#pragma once
#include <cstddef>

#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/FieldType.h"

namespace engine {

// A declared field of some object: where the value lives and its type. Valid while the object
// lives and, for list entries, while the list keeps its size.
class FieldRef {
 public:
  FieldRef() = default;
  FieldRef(void* data, const FieldType* type) : data_(data), type_(type) {}
  // The field that is this value.
  template <class T>
  static FieldRef Of(T& value) {
    return FieldRef(&value, &FieldTraits<T>::Type());
  }

  explicit operator bool() const { return data_ != nullptr; }
  void* data() const { return data_; }
  const FieldType& type() const { return *type_; }
  FieldKind kind() const { return type_->kind; }

  // The value as a T, or nullptr when the field is not of type T.
  template <class T>
  T* As() const {
    return data_ && type_ == &FieldTraits<T>::Type() ? static_cast<T*>(data_) : nullptr;
  }

  // A list's number of entries (0 for other kinds).
  std::size_t size() const;
  // Entry `index` of a list; an empty FieldRef when out of range or not a list.
  FieldRef operator[](std::size_t index) const;

  // The node a Node reference points at, or the node of a Component reference's component.
  Node* node() const;
  // The component of a Component reference.
  Component* component() const;
  const Sprite* sprite() const;
  const AudioClip* audioClip() const;
  const Record* record() const;

 private:
  void* data_ = nullptr;
  const FieldType* type_ = nullptr;
};

}  // namespace engine
