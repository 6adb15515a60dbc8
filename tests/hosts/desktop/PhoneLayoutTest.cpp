/*
 * Checks the geometry that places the phone in the desktop window and the parsing of the host's
 * command line, with plain values and no running host. Two of the tests walk tables of cases,
 * where a field left out of a row takes the default declared in its Case struct. The point test
 * instead follows a few positions through one fixed layout.
 */
#include <gtest/gtest.h>

#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/PhoneLayout.h"

namespace {

using engine::Rect;
using engine::Vector2;

TEST(PhoneLayoutTest, ThePhoneIsScaledUniformlyAndCentredInAnyWindow) {
  struct Case {
    Vector2 drawable, window;
    bool panel;
    float scale;
    Rect phone;
    float phoneHeight = PhoneLayout::kPhoneHeight;
  };
  // The tighter side sets the scale, in drawable pixels, and the spare space is halved. In the
  // last row 1080 / 540 = 2 is less than 2400 / 1170, so the phone is 2340 high with (2400 - 2340)
  // / 2 = 30 above it.
  for (const Case& c : std::vector<Case>{
           {{540, 960}, {540, 960}, false, 1, {0, 0, 540, 960}},
           {{1080, 1920}, {540, 960}, false, 2, {0, 0, 1080, 1920}},  // high density: twice the pixels
           {{1080, 960}, {1080, 960}, false, 1, {270, 0, 540, 960}},  // wide: bars left and right
           {{540, 1200}, {540, 1200}, false, 1, {0, 120, 540, 960}},  // tall: bars above and below
           {{860, 960}, {860, 960}, true, 1, {0, 0, 540, 960}},
           {{430, 480}, {430, 480}, true, 0.5f, {0, 0, 270, 480}},
           // A taller phone (the web page on a 19.5:9 phone): its whole screen, no bars.
           {{1080, 2340}, {393, 851}, false, 2, {0, 0, 1080, 2340}, 1170},
           {{1080, 2400}, {393, 873}, false, 2, {0, 30, 1080, 2340}, 1170},
       }) {
    PhoneLayout l(c.drawable, c.window, c.panel, c.phoneHeight);
    EXPECT_FLOAT_EQ(l.scale(), c.scale);
    EXPECT_EQ(l.phone(), c.phone) << c.drawable.x << "x" << c.drawable.y;
    if (c.panel) {
      EXPECT_FLOAT_EQ(l.panel().x, l.phone().xMax());
    }
  }
}

TEST(PhoneLayoutTest, PointsMapBetweenWindowDrawableAndTheEnginesScreen) {
  // Scale 2 makes the phone 1080 wide, leaving (2160 - 1080) / 2 = 540 at its left.
  PhoneLayout l({2160, 1920}, {1080, 960}, false);  // high density, wide window
  ASSERT_EQ(l.phone(), Rect(540, 0, 1080, 1920));
  Vector2 d = l.WindowToDrawable({270, 0});
  EXPECT_EQ(d, Vector2(540, 0));
  // The phone's top-left corner is the screen's (0, height): y grows upwards there.
  EXPECT_EQ(l.DrawableToScreen(d), Vector2(0, 1920));
  // Screen units are drawable pixels, not divided by the scale: x = 540 + 100, y = 1920 - 100.
  EXPECT_EQ(l.ScreenToDrawable({100, 100}), Vector2(640, 1820));
  EXPECT_EQ(l.DrawableToScreen(l.ScreenToDrawable({12, 34})), Vector2(12, 34));
}

TEST(DesktopOptionsTest, ParsesTheToyTheScreenshotAndRefusesNonsense) {
  struct Case {
    std::vector<std::string_view> args;
    bool ok;
    DesktopOptions::ToyKind toy = DesktopOptions::ToyKind::Sim;
    std::string screenshot = {};
    double after = 1;
  };
  using K = DesktopOptions::ToyKind;
  for (const Case& c : std::vector<Case>{
           {{}, true},
           {{"--toy", "none"}, true, K::None},
           {{"--toy=sim:/tmp/t.sock"}, true, K::SimSocket},
           {{"--toy", "bluez", "--adapter", "hci1"}, true, K::Bluez},
           {{"--adapter"}, false},
           {{"--screenshot", "a.png", "--after", "2.5"}, true, K::Sim, "a.png", 2.5},
           {{"--toy", "sim:"}, false},
           {{"--toy"}, false},
           {{"--after", "-1"}, false},
           {{"--seed", "x"}, false},
           {{"--headlesss"}, false},
       }) {
    std::string error;
    auto o = DesktopOptions::Parse(c.args, error);
    // Must be an ASSERT: a wrongly refused case would otherwise go on to the missing options.
    ASSERT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << error;
    if (!o) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(o->toy, c.toy);
    EXPECT_EQ(o->screenshot, c.screenshot);
    EXPECT_DOUBLE_EQ(o->after, c.after);
  }
  std::string error;
  // The prefix is cut off, so only the path remains.
  EXPECT_EQ(DesktopOptions::Parse(std::vector<std::string_view>{"--toy", "sim:/x"}, error)->toySocket, "/x");
  EXPECT_EQ(DesktopOptions::Parse(std::vector<std::string_view>{"--adapter=hci1"}, error)->adapter, "hci1");
}

}  // namespace
