#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {
class Node;
}

class CharacterCapsule;

// Geometry tests for cones, circles and lines. A node's place is its world position and its
// forward axis the world direction of its local z axis; a collider is a node, whose
// CharacterCapsule (when it has one) gives it a radius.
class MathUtils {
 public:
  // True when `collider` lies within `arc` degrees of the origin's forward axis and closer than `maxRange`.
  static bool ObjectInCone(const engine::Node& origin, engine::Vector3 dir, float arc, float maxRange,
                           const engine::Node* collider, bool accountForColliderRadius);
  // True when `collider` lies within `arc` degrees of the origin's forward axis (`dir` and
  // `maxRange` take no part); `outDistance` gets the distance between the two, less the
  // capsule's radius when asked.
  static bool GetDistanceInCone(const engine::Node& origin, engine::Vector3 dir, float arc, float maxRange,
                                const engine::Node* collider, bool accountForColliderRadius, float& outDistance);
  // True when the segment from `inStart` to `inEnd` meets the capsule's circle (its x-y centre and radius).
  static bool TestCollisionLineSegment(engine::Vector2 inStart, engine::Vector2 inEnd, const CharacterCapsule& collider);
  // The distance in the x-z plane from `point` to the infinite line through the two others.
  static double DistanceFromPointToLine(engine::Vector3 point, engine::Vector3 lineStart, engine::Vector3 lineEnd);
};
