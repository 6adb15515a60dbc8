/*
 * Records a frame's drawing as keyed items and works out which rectangles differ between two such
 * records. Clear must come first, as it lays down the bottom clip that the adding methods read.
 * Each added item takes the current clip's bounds and key, so a changed clip alters the keys of
 * what is drawn inside it. Changes pairs items of two lists by key, treats those left over as
 * changed and hands their bounds to MergeRects, which reduces them to a few boxes.
 */
#include "hosts/web/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

using engine::Rect;

namespace {

constexpr uint64_t kDrawKeyOffset = 1469598103934665603ull;
constexpr uint64_t kDrawKeyPrime = 1099511628211ull;

// Each byte is xored in before the multiplication, so the order of bytes matters, and the product
// wraps at 64 bits. Passing the result in as the next h chains several values into one key.
uint64_t MixDrawKey(uint64_t h, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kDrawKeyPrime;
  return h;
}

// Hashes the value's raw bytes, so it suits only types without padding. Equal floats with
// different bytes, 0 and -0, give different keys, which costs a redraw but no wrong picture.
template <class T>
uint64_t MixDrawValue(uint64_t h, const T& value) {
  return MixDrawKey(h, &value, sizeof value);
}

float RectArea(const Rect& r) { return r.width * r.height; }

Rect RectUnion(const Rect& a, const Rect& b) {
  float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Shared edges count as inside, so two equal rectangles contain each other; the loop in MergeRects
// then keeps one of them.
bool RectInside(const Rect& inner, const Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
         inner.yMax() <= outer.yMax();
}

// Beyond this many changed rectangles their merging costs more than it saves: one box holds them.
constexpr std::size_t kDrawMergeAtMost = 48;

// Fewer rectangles covering at least the same pixels: contained ones dropped, then the pair
// whose common box adds the least area merged until kMaxRects are left.
std::vector<Rect> MergeRects(std::vector<Rect> rects) {
  if (rects.size() > kDrawMergeAtMost) {
    Rect all = rects[0];
    for (const Rect& r : rects) all = RectUnion(all, r);
    return {all};
  }
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t j = 0; j < rects.size(); ++j) {
      if (i != j && RectInside(rects[j], rects[i])) {
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        // Erasing an entry before i moves rects[i] down by one, so i follows it. At j = 0 the
        // decrement wraps around and the loop's ++j brings it back to 0.
        if (j < i) --i;
        --j;
      }
    }
  }
  while (rects.size() > DrawList::kMaxRects) {
    std::size_t bi = 0, bj = 1;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // The waste is negative when the two overlap enough: 10 by 10 squares at x 0 and x 5 have
        // a common box of 150 against 200 in areas, so -50, and such pairs go first.
        float waste = RectArea(RectUnion(rects[i], rects[j])) - RectArea(rects[i]) - RectArea(rects[j]);
        if (waste < best) best = waste, bi = i, bj = j;
      }
    }
    rects[bi] = RectUnion(rects[bi], rects[bj]);
    // bj is always greater than bi, so erasing it leaves the merged box in its place.
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  return rects;
}

}  // namespace

void DrawList::Clear(const Rect& area) {
  area_ = area;
  items_.clear();
  text_.clear();
  points_.clear();
  clips_.clear();
  // The bottom clip is the whole area with the hash's starting value, so unclipped items have
  // equal keys in two frames even when the area differs.
  clips_.push_back({area, kDrawKeyOffset});
}

Rect DrawList::Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  // Rectangles that only touch share nothing. As an empty result has neither width nor height,
  // callers test the width alone.
  if (x1 <= x0 || y1 <= y0) return Rect();
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool DrawList::Overlaps(const Rect& a, const Rect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.xMin() < b.xMax() && b.xMin() < a.xMax() &&
         a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

Rect DrawList::Bound(const Affine& m, const Rect& local) {
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (float u : {local.xMin(), local.xMax()}) {
    for (float v : {local.yMin(), local.yMax()}) {
      float x = m[0] * u + m[2] * v + m[4], y = m[1] * u + m[3] * v + m[5];
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // An infinite extent can't be rounded to pixels, so a huge box stands in for it, which the
  // caller then cuts to its clip.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return Rect(-1e6f, -1e6f, 2e6f, 2e6f);
  }
  // A span from 10.2 to 19.5 becomes 9 to 21.
  x0 = std::floor(x0 - 1), y0 = std::floor(y0 - 1), x1 = std::ceil(x1 + 1), y1 = std::ceil(y1 + 1);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

void DrawList::Add(Item item, const Rect& local, uint64_t payload) {
  const Clip& clip = clips_.back();
  item.bounds = Intersect(Bound(item.m, local), clip.bounds);
  // Nothing of it shows inside its clip.
  if (item.bounds.width <= 0) return;
  // begin and length are left out of the key on purpose: they shift when an earlier text changes,
  // though this item looks the same. The text's content comes in through payload.
  uint64_t h = MixDrawValue(clip.key, item.kind);
  h = MixDrawValue(h, item.m);
  h = MixDrawValue(h, item.uv);
  h = MixDrawValue(h, item.color);
  h = MixDrawValue(h, item.picture);
  h = MixDrawValue(h, item.pixels);
  h = MixDrawValue(h, item.bold);
  h = MixDrawValue(h, item.italic);
  item.key = h ^ payload;
  items_.push_back(item);
}

void DrawList::AddQuad(int picture, const Affine& m, const std::array<float, 4>& uv, const std::array<float, 4>& color) {
  Item item;
  item.kind = Kind::Quad;
  item.picture = picture;
  item.m = m;
  item.uv = uv;
  item.color = color;
  Add(item, Rect(0, 0, 1, 1), 0);
}

void DrawList::AddHole(const Affine& m, const std::array<float, 4>& uv, float alpha) {
  Item item;
  item.kind = Kind::Hole;
  item.m = m;
  item.uv = uv;
  item.color = {0, 0, 0, alpha};
  Add(item, Rect(0, 0, 1, 1), 0);
}

void DrawList::AddText(std::string_view text, float pixels, bool bold, bool italic, const Affine& m, const Rect& local,
                       const std::array<float, 4>& color) {
  Item item;
  item.kind = Kind::Text;
  item.m = m;
  item.color = color;
  item.pixels = pixels;
  item.bold = bold;
  item.italic = italic;
  item.begin = static_cast<uint32_t>(text_.size());
  item.length = static_cast<uint32_t>(text.size());
  // The bytes are appended only if Add kept the item, so a text that is clipped away takes no
  // room. begin was read before the append and therefore points at the first of them.
  std::size_t before = items_.size();
  Add(item, local, MixDrawKey(kDrawKeyOffset, text.data(), text.size()) * kDrawKeyPrime);
  if (items_.size() > before) text_.append(text);
}

void DrawList::PushClip(const float* points, int count) {
  const Clip& outer = clips_.back();
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int i = 0; i < count; ++i) {
    x0 = std::min(x0, points[2 * i]), x1 = std::max(x1, points[2 * i]);
    y0 = std::min(y0, points[2 * i + 1]), y1 = std::max(y1, points[2 * i + 1]);
  }
  // Points from 10.3 to 20.6 give a box from 9 to 22, one pixel more on each side than whole
  // pixels need, for the soft edge of the clip.
  Rect box = count > 0 ? Rect(std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) - std::floor(x0) + 2,
                              std::ceil(y1) - std::floor(y0) + 2)
                       : Rect();
  Item item;
  item.kind = Kind::PushClip;
  item.begin = static_cast<uint32_t>(points_.size());
  item.length = static_cast<uint32_t>(count);
  points_.insert(points_.end(), points, points + 2 * count);
  // Chaining from the outer key makes the same polygon inside another clip a different clip. outer
  // refers into clips_, so it must not be used after the push_back below, which may move the
  // vector.
  uint64_t key = MixDrawKey(outer.key, points, sizeof(float) * 2 * static_cast<std::size_t>(count));
  clips_.push_back({Intersect(box, outer.bounds), key});
  items_.push_back(item);
}

void DrawList::PopClip() {
  // The bottom clip stays, since Add and PushClip read clips_.back().
  if (clips_.size() > 1) clips_.pop_back();
  Item item;
  item.kind = Kind::PopClip;
  items_.push_back(item);
}

std::vector<Rect> DrawList::Changes(const DrawList& before) const {
  // Pair each item with an unused one of the same key in before, in order, then keep the
  // longest run of pairs in the same order in both: every other item came, went or moved in
  // the order, and its pixels are redrawn.
  auto drawn = [](const Item& i) { return i.kind == Kind::Quad || i.kind == Kind::Text || i.kind == Kind::Hole; };
  std::unordered_map<uint64_t, std::vector<int>> earlier;
  const auto& old = before.items_;
  // Going backwards puts the earliest index at the end of each list, where pop_back takes it
  // first. A key at 2 and 5 is stored as {5, 2} and handed out as 2, then 5.
  for (int i = static_cast<int>(old.size()) - 1; i >= 0; --i) {
    if (drawn(old[i])) earlier[old[i].key].push_back(i);
  }
  std::vector<int> pairedNew, pairedOld;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (!drawn(items_[i])) continue;
    auto it = earlier.find(items_[i].key);
    if (it == earlier.end() || it->second.empty()) continue;
    pairedNew.push_back(i);
    pairedOld.push_back(it->second.back());
    it->second.pop_back();
  }
  // Longest increasing run of pairedOld (patience sorting), by pair.
  std::vector<int> tails, previous(pairedOld.size(), -1);
  for (int p = 0; p < static_cast<int>(pairedOld.size()); ++p) {
    // tails[k] is the pair that ends a run of k + 1 pairs with the smallest old index so far, and
    // previous links each pair to the one before it. Old indices 3, 1, 2 give the run 1, 2, so the
    // item from 3 is redrawn.
    auto at = std::lower_bound(tails.begin(), tails.end(), pairedOld[p],
                               [&](int pair, int value) { return pairedOld[pair] < value; });
    if (at != tails.begin()) previous[p] = *(at - 1);
    if (at == tails.end()) {
      tails.push_back(p);
    } else {
      *at = p;
    }
  }
  std::vector<bool> keptNew(items_.size(), false), keptOld(old.size(), false);
  for (int p = tails.empty() ? -1 : tails.back(); p >= 0; p = previous[p]) {
    keptNew[pairedNew[p]] = true;
    keptOld[pairedOld[p]] = true;
  }
  std::vector<Rect> changed;
  auto note = [&](const Rect& r) {
    Rect inside = Intersect(r, area_);
    if (inside.width > 0) changed.push_back(inside);
  };
  // Both lists are needed: the new bounds show what came, the old ones uncover what went. An item
  // that only changed colour is noted twice with equal bounds, and MergeRects drops one.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (drawn(items_[i]) && !keptNew[i]) note(items_[i].bounds);
  }
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (drawn(old[i]) && !keptOld[i]) note(old[i].bounds);
  }
  return MergeRects(std::move(changed));
}
