/*
 * Answers whether a node lies in a cone, whether a segment crosses a capsule's circle, and how far
 * a point is from a line. ObjectInCone adds the range check to GetDistanceInCone, which does the
 * angle test and measures the distance. The helpers above them supply the vector arithmetic.
 */
#include "game/utils/MathUtils.h"

#include <cmath>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "game/utils/CharacterCapsule.h"

namespace {

float Dot(engine::Vector3 a, engine::Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(engine::Vector3 v) { return std::sqrt(Dot(v, v)); }

// A vector too short to have a usable direction becomes zero, which avoids a division by zero.
engine::Vector3 Normalized(engine::Vector3 v) {
  float length = Length(v);
  return length > 0.00001f ? v * (1 / length) : engine::Vector3{};
}

}  // namespace

bool MathUtils::ObjectInCone(const engine::Node& origin, engine::Vector3 dir, float arc, float maxRange,
                             const engine::Node* collider, bool accountForColliderRadius) {
  if (!collider) return false;
  float distance = 0;
  // The comparison is strict and uses the reduced distance: at 5.4 units with a radius of 0.5 the
  // result is 4.9, inside a range of 5, while exactly 5 is outside.
  return GetDistanceInCone(origin, dir, arc, maxRange, collider, accountForColliderRadius, distance) &&
         distance < maxRange;
}

bool MathUtils::GetDistanceInCone(const engine::Node& origin, engine::Vector3, float arc, float,
                                  const engine::Node* collider, bool accountForColliderRadius, float& outDistance) {
  outDistance = 0;
  if (!collider) return false;
  engine::Vector3 from = engine::RectTransform::GetPosition(origin);
  engine::Vector3 to = engine::RectTransform::GetPosition(*collider);
  engine::Vector3 d = Normalized(to - from);
  engine::Vector3 forward = Normalized(engine::RectTransform::LocalToWorld(origin).MultiplyVector({0, 0, 1}));
  // The angle is measured from the axis to one side, so an arc of 45 covers a cone 90 degrees
  // wide. Two nodes at the same place give a zero direction, hence an angle of 90. Rounding can
  // push the product just past 1, where acos has no result.
  float angle = std::acos(Dot(d, forward)) * 180.0f / 3.1415927f;
  // An angle that is not a number passes, as the comparison is false for it.
  if (angle > arc) return false;
  outDistance = Length(to - from);
  if (accountForColliderRadius) {
    // Becomes negative when the origin is inside the radius: 0.3 away with a radius of 0.5 gives
    // -0.2.
    if (auto* capsule = collider->GetComponent<CharacterCapsule>()) outDistance -= capsule->radius;
  }
  return true;
}

bool MathUtils::TestCollisionLineSegment(engine::Vector2 inStart, engine::Vector2 inEnd,
                                         const CharacterCapsule& collider) {
  engine::Vector3 centre = engine::RectTransform::GetPosition(collider.node());
  engine::Vector2 c{centre.x, centre.y};
  float r = collider.radius;
  // Puts the point inStart + t * d into the circle's equation and solves a*t*t + b*t + k = 0,
  // where t from 0 to 1 is on the segment. From (-2, 0) to (2, 0) past a circle of radius 0.5 at
  // the origin, a = 16, b = -16, k = 3.75 and disc = 16, so t1 = 0.375 and the segment hits.
  engine::Vector2 d = inEnd - inStart;
  engine::Vector2 f = inStart - c;
  float a = d.x * d.x + d.y * d.y;
  float b = 2 * (f.x * d.x + f.y * d.y);
  float k = f.x * f.x + f.y * f.y - r * r;
  float disc = b * b - 4 * a * k;
  if (disc < 0) return false;
  disc = std::sqrt(disc);
  float t1 = (-b - disc) / (2 * a);
  if (t1 >= 0 && t1 <= 1) return true;
  // The second crossing matters when the segment starts inside the circle: t1 is then negative and
  // t2 marks the way out.
  float t2 = (-b + disc) / (2 * a);
  return t2 >= 0 && t2 <= 1;
}

double MathUtils::DistanceFromPointToLine(engine::Vector3 point, engine::Vector3 lineStart, engine::Vector3 lineEnd) {
  double dx = static_cast<double>(lineEnd.x) - lineStart.x;
  double dz = static_cast<double>(lineEnd.z) - lineStart.z;
  // The cross product is the line's length times the distance, so dividing by the length leaves
  // the distance. For the point (0, 0, 3) and a line from the origin to (4, 0, 0), it is -12, and
  // 12 / 4 = 3.
  double cross = (static_cast<double>(lineStart.z) - point.z) * dx - (static_cast<double>(lineStart.x) - point.x) * dz;
  return std::fabs(cross) / std::sqrt(dx * dx + dz * dz);
}
