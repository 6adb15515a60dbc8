#include "hosts/web/DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using engine::Rect;

namespace draw_list_test {

constexpr int kWide = 80, kHigh = 60;

// A widget of a made-up screen: a plain fill, a picture or a text in a rectangle, inside the
// scroll view's clip when clipped.
struct Widget {
  std::string text;  // empty: a quad
  Rect rect;
  float alpha = 1;
  int picture = -1;
  bool clipped = false;
};

struct Screen {
  std::vector<Widget> widgets;
  Rect clip{10, 10, 40, 30};
};

DrawList Record(const Screen& screen) {
  DrawList list;
  list.Clear(Rect(0, 0, kWide, kHigh));
  bool inClip = false;
  for (const Widget& w : screen.widgets) {
    if (w.clipped != inClip) {
      if (w.clipped) {
        const Rect& c = screen.clip;
        float box[8] = {c.xMin(), c.yMin(), c.xMax(), c.yMin(), c.xMax(), c.yMax(), c.xMin(), c.yMax()};
        list.PushClip(box, 4);
      } else {
        list.PopClip();
      }
      inClip = w.clipped;
    }
    if (w.text.empty()) {
      list.AddQuad(w.picture, {w.rect.width, 0, 0, w.rect.height, w.rect.x, w.rect.y}, {0, 0, 1, 1}, {1, 1, 1, w.alpha});
    } else {
      list.AddText(w.text, 8, false, false, {1, 0, 0, 1, w.rect.x, w.rect.y + w.rect.height},
                   Rect(0, -w.rect.height, w.rect.width, w.rect.height), {1, 1, 1, w.alpha});
    }
  }
  if (inClip) list.PopClip();
  return list;
}

// A stand-in for the canvas: every item paints its bounds (inside its clips) with its key, the
// later over the earlier, so that any pixel whose items differ in kind, order or place differs.
using Pixels = std::vector<uint64_t>;

void Paint(const DrawList& list, const std::vector<Rect>* only, Pixels& pixels) {
  for (const DrawList::Item& item : list.items()) {
    if (item.kind != DrawList::Kind::Quad && item.kind != DrawList::Kind::Text) continue;
    for (int y = 0; y < kHigh; ++y) {
      for (int x = 0; x < kWide; ++x) {
        Rect px(static_cast<float>(x), static_cast<float>(y), 1, 1);
        if (!DrawList::Overlaps(px, item.bounds)) continue;
        bool inside = !only;
        for (const Rect& r : only ? *only : std::vector<Rect>{}) inside = inside || DrawList::Overlaps(px, r);
        if (inside) pixels[y * kWide + x] = item.key;
      }
    }
  }
}

Pixels Whole(const DrawList& list) {
  Pixels pixels(kWide * kHigh, 0);
  Paint(list, nullptr, pixels);
  return pixels;
}

// What the canvas holds after the frame before, then the changed rectangles cleared and drawn again.
Pixels Partly(const DrawList& before, const DrawList& after, const std::vector<Rect>& rects) {
  Pixels pixels = Whole(before);
  for (int y = 0; y < kHigh; ++y) {
    for (int x = 0; x < kWide; ++x) {
      for (const Rect& r : rects) {
        if (DrawList::Overlaps(Rect(static_cast<float>(x), static_cast<float>(y), 1, 1), r)) pixels[y * kWide + x] = 0;
      }
    }
  }
  Paint(after, &rects, pixels);
  return pixels;
}

Screen Home() {
  Screen s;
  s.widgets = {
      {"", {0, 0, 80, 60}, 1, 0},              // background picture
      {"", {60, 2, 16, 6}, 1, 1},              // battery frame
      {"", {61, 3, 10, 4}},                    // battery level
      {"42%", {44, 1, 14, 8}},                 // battery text
      {"", {14, 14, 8, 8}, 1, 2, true},        // list icons inside the scroll view
      {"", {14, 26, 8, 8}, 1, 2, true},
      {"Hello", {24, 14, 20, 8}, 1, -1, true},
      {"Name", {10, 48, 30, 8}},               // a text field
  };
  return s;
}

struct Change {
  const char* what;
  std::function<void(Screen&)> apply;
  bool small;  // the change should cost a small part of the screen
};

TEST(DrawList, RedrawingOnlyTheChangesGivesTheWholeRedrawsPicture) {
  const std::vector<Change> changes = {
      {"nothing", [](Screen&) {}, true},
      {"text", [](Screen& s) { s.widgets[3].text = "41%"; }, true},
      {"move", [](Screen& s) { s.widgets[2].rect.width = 8; }, true},
      {"tween step", [](Screen& s) { s.widgets[7].rect.x += 0.4f; }, true},
      {"fade", [](Screen& s) { s.widgets[6].alpha = 0.5f; }, true},
      {"hide", [](Screen& s) { s.widgets.erase(s.widgets.begin() + 2); }, true},
      {"show", [](Screen& s) { s.widgets.push_back({"", {30, 30, 10, 10}, 1, 3}); }, true},
      {"one of two like icons hidden", [](Screen& s) { s.widgets.erase(s.widgets.begin() + 4); }, true},
      {"order swapped", [](Screen& s) { std::swap(s.widgets[1], s.widgets[2]); }, true},
      {"caret shown", [](Screen& s) { s.widgets.push_back({"", {24, 49, 1, 6}}); }, true},
      {"scrolled", [](Screen& s) { for (auto& w : s.widgets) if (w.clipped) w.rect.y -= 3; }, false},
      {"clip narrowed", [](Screen& s) { s.clip.height = 20; }, false},
      {"background", [](Screen& s) { s.widgets[0].picture = 9; }, false},
      {"scene switched", [](Screen& s) { s.widgets = {{"", {0, 0, 80, 60}, 1, 5}, {"Pairing", {10, 20, 40, 10}}}; }, false},
      {"many spots",
       [](Screen& s) {
         for (int i = 0; i < 12; ++i) s.widgets.push_back({"", {5.0f * i, 5.0f * (i % 5), 3, 3}});
       },
       false},
  };
  const DrawList before = Record(Home());
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    Screen screen = Home();
    c.apply(screen);
    const DrawList after = Record(screen);
    const std::vector<Rect> rects = after.Changes(before);
    ASSERT_LE(rects.size(), DrawList::kMaxRects);
    EXPECT_EQ(Partly(before, after, rects), Whole(after));
    float area = 0;
    for (const Rect& r : rects) area += r.width * r.height;
    if (c.small) {
      EXPECT_LT(area, 0.1f * kWide * kHigh);
    }
    if (std::string(c.what) == "nothing") {
      EXPECT_TRUE(rects.empty());
    }
  }
}

TEST(DrawList, BoundsHoldATurnedQuadAndItsAntialiasing) {
  // A unit square turned 45 degrees and scaled to 10 pixels a side, at (20, 20).
  const float k = 7.0710678f;
  Rect b = DrawList::Bound({k, k, -k, k, 20, 20}, Rect(0, 0, 1, 1));
  EXPECT_LE(b.xMin(), 20 - k - 1);
  EXPECT_GE(b.xMax(), 20 + k + 1);
  EXPECT_LE(b.yMin(), 19);
  EXPECT_GE(b.yMax(), 20 + 2 * k + 1);
  EXPECT_EQ(b.x, static_cast<float>(static_cast<int>(b.x)));
  EXPECT_EQ(b.width, static_cast<float>(static_cast<int>(b.width)));
}

}  // namespace draw_list_test
