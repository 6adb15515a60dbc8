#pragma once
#include <cstdint>

namespace engine {

// What a tween drives.
enum class TweenKind : uint8_t {
  MoveX,         // the node's anchored position x
  MoveY,         // the node's anchored position y
  Move,          // the node's anchored position
  Scale,         // the node's local scale
  Rotate,        // the node's local rotation (degrees)
  RotateAround,  // the node's local rotation, by an amount around an axis
  Size,          // the node's size delta
  Value,         // a float handed to a callback
  DelayedCall,   // nothing: only its completion action, after the delay
};

// How a tween that plays more than once starts each new play.
enum class LoopType : uint8_t {
  Restart,   // from the start again
  PingPong,  // back the other way
};

}  // namespace engine
