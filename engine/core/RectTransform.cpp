/*
 * Turns anchors, pivot, offsets and size deltas into rectangles and world transforms, and converts
 * edits back into those stored fields. Members ending in `In` work from a parent rectangle passed
 * to them, while the static ones find it by climbing to the scene root through Resolve. Nothing is
 * cached, so each query taking a Node recomputes the whole chain of ancestors. The screen size is
 * shared by all scenes and feeds every root's rectangle.
 */
#include "engine/core/RectTransform.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

Vector2 g_screenSize{1080, 1920};

float Along(Vector2 v, RectTransform::Axis a) { return a == RectTransform::Axis::Horizontal ? v.x : v.y; }
void SetAlong(Vector2& v, RectTransform::Axis a, float value) {
  (a == RectTransform::Axis::Horizontal ? v.x : v.y) = value;
}

// The rectangle and the local-to-world transform of a node, from the scene root down.
void Resolve(const Node& node, Rect& rect, Matrix4x4* world) {
  // Ends the recursion: the root's own layout fields are ignored in favour of the screen.
  if (node.isSceneRoot()) {
    rect = Rect(0, 0, g_screenSize.x, g_screenSize.y);
    if (world) *world = Matrix4x4::identity();
    return;
  }
  Rect parentRect;
  Matrix4x4 parentWorld;
  // A node with neither parent nor root role resolves against a default rectangle. A null `world`
  // skips the matrix work all the way up.
  if (node.parent()) Resolve(*node.parent(), parentRect, world ? &parentWorld : nullptr);
  const RectTransform& rt = node.rect();
  rect = rt.RectIn(parentRect);
  // The parent goes on the left so that the node's own transform applies to a point first.
  if (world) *world = parentWorld * rt.LocalMatrixIn(parentRect);
}

}  // namespace

// Inverse of LocalPositionIn. With centred anchors in a (0, 0, 1080, 1920) parent the reference is
// (540, 960), so position (600, 1000) stores an anchored position of (60, 40).
void RectTransform::SetLocalPositionIn(const Rect& parentRect, Vector3 position) {
  anchoredPosition = Vector2{position.x, position.y} - AnchorReferenceIn(parentRect);
  localZ = position.z;
}

// Solves SizeIn for the size delta: anchors spanning a 1080 wide parent and a size of 1000 give
// -80.
void RectTransform::SetSizeWithCurrentAnchorsIn(const Rect& parentRect, Axis axis, float size) {
  float stretch = Along(anchorMax, axis) - Along(anchorMin, axis);
  SetAlong(sizeDelta, axis, size - Along(parentRect.size(), axis) * stretch);
}

Matrix4x4 RectTransform::LocalMatrixIn(const Rect& parentRect) const {
  return Matrix4x4::TRS(LocalPositionIn(parentRect), localEulerAngles, localScale);
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

// Moves the lower-left corner and leaves offsetMax where it was. With width 100, pivot 0.5 and
// anchored x 0, changing the left offset from -50 to -30 gives width 80 and anchored x 10, so the
// right offset stays 50.
void RectTransform::SetOffsetMin(Vector2 value) {
  Vector2 offset = value - offsetMin();
  sizeDelta = sizeDelta - offset;
  anchoredPosition = anchoredPosition + Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// The mirror case: the size grows by the offset and the pivot shifts by its share, so offsetMin
// stays put.
void RectTransform::SetOffsetMax(Vector2 value) {
  Vector2 offset = value - offsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + Vector2{offset.x * pivot.x, offset.y * pivot.y};
}

// Changes only the axis the edge lies on. For Right, inset 10, size 100 and pivot 0.5, the
// anchored position is -60, which puts the right side 10 pixels inside the parent.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bool horizontal = edge == Edge::Left || edge == Edge::Right;
  Axis axis = horizontal ? Axis::Horizontal : Axis::Vertical;
  bool end = edge == Edge::Right || edge == Edge::Top;
  float anchor = end ? 1.0f : 0.0f;
  SetAlong(anchorMin, axis, anchor);
  SetAlong(anchorMax, axis, anchor);
  SetAlong(sizeDelta, axis, size);
  float p = Along(pivot, axis);
  SetAlong(anchoredPosition, axis, end ? -inset - size * (1 - p) : inset + size * p);
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

Vector2 RectTransform::screenSize() { return g_screenSize; }
// An unchanged size returns early, so nodes are not all marked as changed for nothing.
void RectTransform::SetScreenSize(Vector2 size) {
  if (size == g_screenSize) return;
  g_screenSize = size;
  Node::MarkEverythingChanged();
}

Rect RectTransform::GetRect(const Node& node) {
  Rect r;
  Resolve(node, r, nullptr);
  return r;
}

// A top node's parent is the hidden root, so it gets the screen here; the root itself gets a
// default rectangle.
Rect RectTransform::ParentRect(const Node& node) {
  if (node.isSceneRoot()) return {};
  return node.parent() ? GetRect(*node.parent()) : Rect{};
}

Vector3 RectTransform::GetLocalPosition(const Node& node) {
  if (node.isSceneRoot()) return {};
  return node.rect().LocalPositionIn(ParentRect(node));
}

void RectTransform::SetLocalPosition(Node& node, Vector3 position) {
  if (node.isSceneRoot()) return;
  node.rect().SetLocalPositionIn(ParentRect(node), position);
}

void RectTransform::SetSizeWithCurrentAnchors(Node& node, Axis axis, float size) {
  if (node.isSceneRoot()) return;
  node.rect().SetSizeWithCurrentAnchorsIn(ParentRect(node), axis, size);
}

Matrix4x4 RectTransform::LocalToWorld(const Node& node) {
  Rect r;
  Matrix4x4 m;
  Resolve(node, r, &m);
  return m;
}

// The pivot is the local origin, so the matrix's translation is its world position.
Vector3 RectTransform::GetPosition(const Node& node) { return LocalToWorld(node).translation(); }

void RectTransform::GetWorldCorners(const Node& node, Vector3 (&corners)[4]) {
  Rect r;
  Matrix4x4 m;
  Resolve(node, r, &m);
  corners[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
  corners[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
  corners[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
  corners[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

Vector2 RectTransform::GetScreenCenter(const Node& node) {
  Rect r;
  Matrix4x4 m;
  Resolve(node, r, &m);
  // The centre differs from the pivot unless the pivot is (0.5, 0.5), so it has to go through the
  // matrix.
  Vector2 c = r.center();
  Vector3 w = m.MultiplyPoint({c.x, c.y, 0});
  return {w.x, w.y};
}

bool RectTransform::ContainsScreenPoint(const Node& node, Vector2 screenPoint) {
  Rect r;
  Matrix4x4 m;
  Resolve(node, r, &m);
  return ContainsScreenPoint(m, r, screenPoint);
}

bool RectTransform::ScreenPointToLocalPoint(const Node& node, Vector2 screenPoint, Vector2& localPoint) {
  return ScreenPointToLocalPoint(LocalToWorld(node), screenPoint, localPoint);
}

bool RectTransform::ContainsScreenPoint(const Matrix4x4& m, const Rect& rect, Vector2 screenPoint) {
  Vector2 local;
  return ScreenPointToLocalPoint(m, screenPoint, local) && rect.Contains(local);
}

// The screen looks along z: a local point (a, b, 0) lands on the screen at
// origin.xy + a * X.xy + b * Y.xy, where X and Y are the local axes in world space.
bool RectTransform::ScreenPointToLocalPoint(const Matrix4x4& m, Vector2 screenPoint, Vector2& localPoint) {
  float xx = m.m[0][0], xy = m.m[1][0];
  float yx = m.m[0][1], yy = m.m[1][1];
  float det = xx * yy - yx * xy;
  // Comparing the determinant with the axes' lengths makes the edge-on test independent of scale,
  // so a tiny but square-on rectangle still passes. A zero scale means an axis has collapsed. On
  // failure `localPoint` is left untouched.
  float scale = (std::fabs(xx) + std::fabs(xy)) * (std::fabs(yx) + std::fabs(yy));
  if (scale == 0 || std::fabs(det) <= 1e-6f * scale) return false;
  float dx = screenPoint.x - m.m[0][3];
  float dy = screenPoint.y - m.m[1][3];
  // Cramer's rule for a and b. With X = (2, 0), Y = (0, 2), origin (100, 50) and screen point
  // (110, 60), dx and dy are 10, det is 4 and the result is (5, 5).
  localPoint = {(dx * yy - yx * dy) / det, (xx * dy - dx * xy) / det};
  return true;
}

}  // namespace engine
