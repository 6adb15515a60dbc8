#pragma once
#include <array>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

// How a container field is read and sized. Specialise it to make another container a list
// field; give `using Index = E;` for a fixed-size list indexed by enumeration E, whose data may
// then also be an object keyed by value names:
//   template <class E, class T> struct engine::ListTraits<MyEnumArray<E, T>> {
//     using Element = T;  using Index = E;
//     static constexpr bool fixedSize = true;
//     static std::size_t Size(const MyEnumArray<E, T>&);
//     static T& At(MyEnumArray<E, T>&, std::size_t);
//   };
// Growable lists also give `static void Resize(C&, std::size_t)`.
template <class C>
struct ListTraits;

template <class T, class A>
struct ListTraits<std::vector<T, A>> {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no addressable entries: use std::vector<uint8_t>");
  using Element = T;
  static constexpr bool fixedSize = false;
  static std::size_t Size(const std::vector<T, A>& v) { return v.size(); }
  static void Resize(std::vector<T, A>& v, std::size_t n) { v.resize(n); }
  static T& At(std::vector<T, A>& v, std::size_t i) { return v[i]; }
};

template <class T, std::size_t N>
struct ListTraits<std::array<T, N>> {
  using Element = T;
  static constexpr bool fixedSize = true;
  static std::size_t Size(const std::array<T, N>&) { return N; }
  static T& At(std::array<T, N>& a, std::size_t i) { return a[i]; }
};

}  // namespace engine
