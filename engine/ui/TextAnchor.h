#pragma once

namespace engine {

// Where text (or a layout group's children) sits in its rectangle; rows top to bottom, each
// left to right.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

}  // namespace engine
