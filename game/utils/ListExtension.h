#pragma once
#include <cstddef>
#include <vector>

// Resizing of lists.
class ListExtension {
 public:
  // Cuts `list` to `size` entries, or pads it with copies of `element` up to `size`.
  template <class T>
  static void Resize(std::vector<T>& list, int size, const T& element) {
    std::size_t wanted = size < 0 ? 0 : static_cast<std::size_t>(size);
    std::size_t count = list.size();
    if (wanted < count) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(wanted), list.end());
    } else if (wanted > count) {
      if (list.capacity() < wanted) list.reserve(wanted);
      list.insert(list.end(), wanted - count, element);
    }
  }
};
