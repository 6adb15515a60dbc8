#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

class Node;

// The layout rectangle every node carries: anchors and pivot in the parent's rectangle,
// anchored position and size delta in pixels, plus depth, scale and rotation.
//
// Coordinates: x grows to the right and y upwards. A node's rectangle lives in its own local
// space with the pivot at the origin; its local position is the pivot's place in the parent's
// local space. The hidden root of a scene has the screen's rectangle (0, 0, width, height) with
// an identity transform, so world space is screen pixels with the origin at the bottom left. A
// `Canvas` on a top node drives that node to cover the screen at its reference resolution.
//
// The stored fields are the data; what depends on the parent (the rectangle's size, the local
// position, world corners) is computed from the parent's rectangle, either given explicitly
// (`...In` members) or looked up through the node (the static members taking a Node).
struct RectTransform {
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  float localZ = 0;
  Vector3 localScale{1, 1, 1};
  Vector3 localEulerAngles{};

  bool operator==(const RectTransform&) const = default;

  // The size in pixels inside a parent of this size: size delta plus the anchors' share.
  Vector2 SizeIn(Vector2 parentSize) const {
    return {sizeDelta.x + parentSize.x * (anchorMax.x - anchorMin.x),
            sizeDelta.y + parentSize.y * (anchorMax.y - anchorMin.y)};
  }
  // The rectangle in its own local space (pivot at the origin) inside the parent's rectangle.
  Rect RectIn(const Rect& parentRect) const {
    Vector2 s = SizeIn(parentRect.size());
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  // Where the anchors put the pivot before the anchored position is added, in the parent's space.
  Vector2 AnchorReferenceIn(const Rect& parentRect) const {
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {parentRect.x + parentRect.width * ax, parentRect.y + parentRect.height * ay};
  }
  // The pivot's place in the parent's local space (x, y) and the depth (z).
  Vector3 LocalPositionIn(const Rect& parentRect) const {
    Vector2 p = AnchorReferenceIn(parentRect) + anchoredPosition;
    return {p.x, p.y, localZ};
  }
  // Moves the pivot to a place in the parent's local space (changes the anchored position and depth).
  void SetLocalPositionIn(const Rect& parentRect, Vector3 position);
  // Sets the size along one axis, keeping the anchors (changes the size delta).
  void SetSizeWithCurrentAnchorsIn(const Rect& parentRect, Axis axis, float size);
  // The local transform: translation to the local position, rotation, scale.
  Matrix4x4 LocalMatrixIn(const Rect& parentRect) const;

  // The lower-left corner relative to the anchors' lower-left corner.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 value);
  // The upper-right corner relative to the anchors' upper-right corner.
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 value);
  // Anchors to one edge of the parent at `inset` pixels from it, with this size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
  // Stretches over the whole parent rectangle.
  void StretchToParent();

  // The screen's size in pixels: the rectangle of every scene root. The host sets it.
  static Vector2 screenSize();
  static void SetScreenSize(Vector2 size);

  // The node's rectangle in its own local space (the game engine's `rect`).
  static Rect GetRect(const Node& node);
  // The rectangle of the node's parent (the screen for a top node).
  static Rect ParentRect(const Node& node);
  // The pivot's place in the parent's local space, and its depth.
  static Vector3 GetLocalPosition(const Node& node);
  static void SetLocalPosition(Node& node, Vector3 position);
  // Sets the node's size along one axis, keeping its anchors.
  static void SetSizeWithCurrentAnchors(Node& node, Axis axis, float size);
  // The transform from the node's local space to world (screen pixel) space.
  static Matrix4x4 LocalToWorld(const Node& node);
  // The pivot's world position.
  static Vector3 GetPosition(const Node& node);
  // The four corners in world space: bottom left, top left, top right, bottom right.
  static void GetWorldCorners(const Node& node, Vector3 (&corners)[4]);
  // The centre of the rectangle in screen pixels (where a tap on the widget lands).
  static Vector2 GetScreenCenter(const Node& node);
  // True when a screen point falls on the rectangle as drawn (a rectangle seen edge-on has none).
  static bool ContainsScreenPoint(const Node& node, Vector2 screenPoint);
  // The point of the rectangle's plane under a screen point, in the node's local space; false
  // when the rectangle is seen edge-on.
  static bool ScreenPointToLocalPoint(const Node& node, Vector2 screenPoint, Vector2& localPoint);
  // The same with the world transform and the rectangle known (hit testing walks the tree once).
  static bool ContainsScreenPoint(const Matrix4x4& localToWorld, const Rect& rect, Vector2 screenPoint);
  static bool ScreenPointToLocalPoint(const Matrix4x4& localToWorld, Vector2 screenPoint, Vector2& localPoint);
};

}  // namespace engine
