#pragma once
#include <string>

#include "engine/assets/Sprite.h"

namespace engine {

class Fields;

// One choice of a dropdown: its label and an optional picture.
struct DropdownOption {
  std::string text;
  const Sprite* image = nullptr;

  DropdownOption() = default;
  DropdownOption(std::string t, const Sprite* i = nullptr) : text(std::move(t)), image(i) {}
  bool operator==(const DropdownOption&) const = default;
  // The fields as data.
  void Describe(Fields& f);
};

}  // namespace engine
