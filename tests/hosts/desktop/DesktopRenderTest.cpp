#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
#include "tests/hosts/desktop/WidgetScene.h"

namespace {

using engine::Vector2;

// Lit pixels (each channel above 200) inside a drawable rectangle: their count and horizontal extent.
struct Lit {
  int count = 0;
  int minX = 1 << 30, maxX = -1;
};
template <class Pred>
Lit Scan(SDL_Surface* s, const engine::Rect& r, Pred pred) {
  Lit lit;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
      SDL_Color c = DesktopTestHost::PixelAt(s, {static_cast<float>(x), static_cast<float>(y)});
      if (!pred(c)) continue;
      ++lit.count;
      lit.minX = std::min(lit.minX, x);
      lit.maxX = std::max(lit.maxX, x);
    }
  }
  return lit;
}

// A node's rectangle in drawable pixels (nothing in the test scene is turned).
engine::Rect DrawableRect(DesktopTestHost& host, const engine::Node& node) {
  engine::Vector3 c[4];
  engine::RectTransform::GetWorldCorners(node, c);
  Vector2 a = host->layout().ScreenToDrawable({c[1].x, c[1].y});
  Vector2 b = host->layout().ScreenToDrawable({c[3].x, c[3].y});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

class DesktopRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host->error(), "");
    WidgetScene::Build(host->engine());
    host->Step();
    dropdown = host->engine().Find("Canvas/Dropdown")->GetComponent<engine::Dropdown>();
    dropdown->Show();
    host->Step();
    shot = host->Capture();
    ASSERT_NE(shot, nullptr);
    // For people: the shot beside the test binary.
    DesktopHost::SavePng(shot, "desktop-widget-scene.png");
    scale = host->engine().Find("Canvas")->GetComponent<engine::Canvas>()->scaleFactor();
  }
  void TearDown() override {
    if (shot) SDL_FreeSurface(shot);
  }
  engine::Node& Node(const std::string& path) {
    engine::Node* n = host->engine().Find("Canvas/" + path);
    EXPECT_NE(n, nullptr) << path;
    return *n;
  }

  DesktopTestHost host;
  engine::Dropdown* dropdown = nullptr;
  SDL_Surface* shot = nullptr;
  float scale = 1;
};

TEST_F(DesktopRenderTest, EveryWidgetShowsItsColourWhereTheSceneHasIt) {
  EXPECT_EQ(shot->w, 540);
  EXPECT_EQ(shot->h, 960);
  for (const WidgetScene::Probe& p : WidgetScene::Probes()) {
    SDL_Color got = DesktopTestHost::PixelAt(shot, host.At(Node(p.path), p.offset * scale));
    EXPECT_TRUE(Near(got, p.colour)) << p.what << " (" << p.path << ")";
  }
}

TEST_F(DesktopRenderTest, TheOpenDropdownListIsDrawnOverTheScreen) {
  ASSERT_TRUE(dropdown->expanded());
  engine::Node* item = dropdown->list()->FindByName("Item 1: Beta");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(Near(DesktopTestHost::PixelAt(shot, host.At(*item, {150 * scale, 0})), {255, 165, 0, 255}));
  // The caption and the item show their texts (dark glyphs on the light boxes).
  auto dark = [](SDL_Color c) { return c.r < 80 && c.g < 80 && c.b < 80; };
  EXPECT_GT(Scan(shot, DrawableRect(host, *item), dark).count, 20);
  EXPECT_GT(Scan(shot, DrawableRect(host, Node("Dropdown")), dark).count, 20);
}

TEST_F(DesktopRenderTest, TextsAreDrawnWhereTheirLayoutPutsThem) {
  const engine::Text& label = *Node("Label").GetComponent<engine::Text>();
  auto white = [](SDL_Color c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  Lit lit = Scan(shot, DrawableRect(host, label.node()), white);
  ASSERT_GT(lit.count, 50);
  // The ink of a centred label spans its measured width less the first and last glyphs' side
  // bearings (a few percent of the font size each).
  float measured = label.GetPreferredWidth() * scale;
  float ink = static_cast<float>(lit.maxX - lit.minX + 1);
  EXPECT_LE(ink, measured + 1);
  EXPECT_GE(ink, measured - 0.25f * label.fontSize * scale);
  float centre = host.At(label.node()).x;
  EXPECT_NEAR((lit.minX + lit.maxX) / 2.0f, centre, 4);

  // Rich text: the coloured run in its own colour, the rest in the widget's.
  engine::Rect rich = DrawableRect(host, Node("Rich"));
  EXPECT_GT(Scan(shot, rich, [](SDL_Color c) { return c.r > 200 && c.g < 60 && c.b < 60; }).count, 30);
  EXPECT_GT(Scan(shot, rich, [](SDL_Color c) { return c.g > 200 && c.r < 60 && c.b < 60; }).count, 30);

  // The input field shows its text on the left of its box.
  engine::Rect field = DrawableRect(host, Node("Field"));
  field.width /= 2;
  EXPECT_GT(Scan(shot, field, [](SDL_Color c) { return c.r < 60 && c.g < 60 && c.b < 60; }).count, 30);
}

}  // namespace

namespace {

TEST(DesktopWindowTest, AResizedWindowLetterboxesThePhoneAndKeepsItsControlsUnderThePointer) {
  DesktopTestHost host;
  ASSERT_EQ(host->error(), "");
  WidgetScene::Build(host->engine());
  struct Case {
    int w, h;
    engine::Rect phone;
  };
  for (const Case& c : std::vector<Case>{{1080, 960, {270, 0, 540, 960}},   // wide: bars at the sides
                                         {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
                                         {1080, 1920, {0, 0, 1080, 1920}}}) {  // twice the size
    SDL_SetWindowSize(host->window(), c.w, c.h);
    host->Step();
    host->Step();
    EXPECT_EQ(host->layout().phone(), c.phone) << c.w << "x" << c.h;
    SDL_Surface* shot = host->Capture();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, c.w);
    engine::Node& red = *host->engine().Find("Canvas/RedBox");
    EXPECT_TRUE(Near(DesktopTestHost::PixelAt(shot, host.At(red)), {255, 0, 0, 255})) << c.w << "x" << c.h;
    // The letterbox is the frame's colour, not the app's.
    EXPECT_TRUE(Near(DesktopTestHost::PixelAt(shot, {1, 1}), c.phone.x > 0 || c.phone.y > 0
                                                                   ? SDL_Color{16, 16, 20, 255}
                                                                   : WidgetScene::kBackground));
    SDL_FreeSurface(shot);
    // A click where the button is now still clicks it.
    engine::Vector2 at = host->WindowPointOf(*host->engine().Find("Canvas/ButtonPing"));
    DesktopTestHost::ClickAtWindowPoint(at);
    auto pings = [&] { return std::count(host.lines().begin(), host.lines().end(), "Ping clicked"); };
    auto before = pings();
    host->Step();
    host->Step();
    EXPECT_EQ(pings(), before + 1) << c.w << "x" << c.h;
  }
}

}  // namespace
