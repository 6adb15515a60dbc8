#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "korvane/utils/EnumCount.h"
#include "korvane/utils/EnumType.h"

namespace Korvane::Utils {

// A fixed-length array with one slot per named value of an enumeration (EnumCount<E>), indexed
// by an integer or by a value of any enumeration type (taken as its 32-bit integer value).
// Slots start as T's empty value (false, null).
//
// An index outside 0 .. Length()-1 is rejected with an error line and never throws: a read
// gets a default T, and a write lands in a scratch element that is reset on every rejected
// access, so nothing is written to the array.
template <class T>
class EnumArray {
 public:
  // One default slot per named value of E.
  template <class E>
  explicit EnumArray(EnumType<E>) : length_(EnumCountV<E>), data_(std::make_unique<T[]>(length_)) {}

  // One slot per named value of E, the first ones copied from `initial`; an `initial` longer
  // than the enumeration is rejected as a whole (error line, every slot stays default).
  template <class E>
  EnumArray(EnumType<E> type, std::span<const T> initial) : EnumArray(type) {
    if (initial.size() > static_cast<std::size_t>(length_)) {
      LogOutOfRange(static_cast<long long>(initial.size()) - 1);
      return;
    }
    for (std::size_t i = 0; i < initial.size(); ++i) data_[i] = initial[i];
  }
  template <class E>
  EnumArray(EnumType<E> type, std::initializer_list<T> initial)
      : EnumArray(type, std::span<const T>(initial.begin(), initial.size())) {}

  EnumArray(const EnumArray& other) : length_(other.length_), data_(std::make_unique<T[]>(length_)) {
    for (int i = 0; i < length_; ++i) data_[i] = other.data_[i];
  }
  EnumArray& operator=(const EnumArray& other) {
    if (this != &other) *this = EnumArray(other);
    return *this;
  }
  EnumArray(EnumArray&& other) noexcept
      : length_(std::exchange(other.length_, 0)), data_(std::move(other.data_)) {}
  EnumArray& operator=(EnumArray&& other) noexcept {
    length_ = std::exchange(other.length_, 0);
    data_ = std::move(other.data_);
    return *this;
  }
  ~EnumArray() = default;

  // The element at an integer index.
  T& operator[](int index) { return InRange(index) ? data_[index] : Scratch(); }
  const T& operator[](int index) const { return InRange(index) ? data_[index] : Scratch(); }

  // The element at an enumeration value's index.
  template <class E>
    requires std::is_enum_v<E>
  T& operator[](E value) {
    return (*this)[static_cast<int32_t>(value)];
  }
  template <class E>
    requires std::is_enum_v<E>
  const T& operator[](E value) const {
    return (*this)[static_cast<int32_t>(value)];
  }

  // The number of slots.
  int Length() const { return length_; }

  // The elements in slot order.
  T* begin() { return data_.get(); }
  T* end() { return data_.get() + length_; }
  const T* begin() const { return data_.get(); }
  const T* end() const { return data_.get() + length_; }

 private:
  bool InRange(int index) const {
    if (index >= 0 && index < length_) return true;
    LogOutOfRange(index);
    return false;
  }
  void LogOutOfRange(long long index) const {
    engine::Debug::LogError(
        fmt::format("Index was outside the bounds of the array: index {}, Length {}", index, length_));
  }
  T& Scratch() const {
    scratch_ = T{};
    return scratch_;
  }

  int length_ = 0;
  std::unique_ptr<T[]> data_;
  mutable T scratch_{};
};

}  // namespace Korvane::Utils
