/*
 * Reads a field's value through its type-erased description, testing for an empty reference and
 * for the kind first, because the functions of other kinds are null.
 */
#include "engine/serialization/FieldRef.h"

namespace engine {

std::size_t FieldRef::size() const {
  return data_ && type_->kind == FieldKind::List ? type_->size(data_) : 0;
}

FieldRef FieldRef::operator[](std::size_t index) const {
  // size() is 0 for an empty reference and for a non-list, so this one test covers those cases
  // too.
  if (index >= size()) return {};
  return FieldRef(type_->at(data_, index), type_->element);
}

Node* FieldRef::node() const {
  if (!data_) return nullptr;
  if (type_->kind == FieldKind::Node) return type_->getNode(data_);
  if (Component* c = component()) return &c->node();
  return nullptr;
}

Component* FieldRef::component() const {
  return data_ && type_->kind == FieldKind::Component ? type_->getComponent(data_) : nullptr;
}

const Sprite* FieldRef::sprite() const {
  // The field's storage is itself the pointer, so it is read directly without a getter.
  return data_ && type_->kind == FieldKind::Sprite ? *static_cast<const Sprite* const*>(data_) : nullptr;
}

const AudioClip* FieldRef::audioClip() const {
  return data_ && type_->kind == FieldKind::AudioClip ? *static_cast<const AudioClip* const*>(data_) : nullptr;
}

const Record* FieldRef::record() const {
  return data_ && type_->kind == FieldKind::Record ? type_->getRecord(data_) : nullptr;
}

}  // namespace engine
