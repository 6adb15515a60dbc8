#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "hosts/desktop/PhoneLayout.h"
#include "hosts/desktop/ToyPanel.h"
#include "tests/hosts/desktop/DesktopTestHost.h"

namespace {

std::vector<engine::Rect> Rects(ToyPanel& panel) {
  std::vector<engine::Rect> out;
  for (const auto& b : panel.buttons()) out.push_back(b.rect);
  return out;
}

// Whatever the toy shows (a silent toy, one or many phones remembered, switched off, the
// phone's Bluetooth off), no button moves: a click aimed at one lands on it. All of them fit
// in the panel's height.
TEST(ToyPanelTest, TheButtonsStayWhereTheyAreWhateverTheToyShows) {
  DesktopTestHost host{DesktopTestHost::Options(DesktopOptions::ToyKind::Sim)};
  ASSERT_EQ(host->error(), "");
  ToyPanel& panel = *host->panel();
  const std::vector<engine::Rect> still = Rects(panel);
  ASSERT_FALSE(still.empty());
  for (const char* line : {"silent on", "accepts 0A0B0C0D0E01", "accepts 0A0B0C0D0E02", "accepts 0A0B0C0D0E03",
                           "accepts 0A0B0C0D0E04", "accepts 0A0B0C0D0E05", "off", "range out", "mode Party",
                           "battery 10", "phone bluetooth off", "accepts none", "on", "silent off"}) {
    panel.Run(line);
    host->Step();
    const std::vector<engine::Rect> now = Rects(panel);
    ASSERT_EQ(now.size(), still.size()) << line;
    for (std::size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].y, still[i].y) << line << ": " << panel.buttons()[i].label;
      EXPECT_EQ(now[i].x, still[i].x) << line << ": " << panel.buttons()[i].label;
    }
    for (const auto& r : now) EXPECT_LE(r.y + r.height, PhoneLayout::kPhoneHeight) << line;
  }
}

// The panel is looked at again only when the toy or the phone may have changed, and reports a
// change only when what it shows differs; with no countdown shown nothing is due.
TEST(ToyPanelTest, ItReportsAChangeOnlyWhenWhatItShowsChanges) {
  DesktopTestHost host{DesktopTestHost::Options(DesktopOptions::ToyKind::Sim)};
  ASSERT_EQ(host->error(), "");
  ToyPanel& panel = *host->panel();
  host.RunFor(0.5);
  (void)panel.TakeChanges(host->now());
  EXPECT_FALSE(panel.TakeChanges(host->now())) << "nothing happened";
  EXPECT_EQ(panel.nextCheck(), std::numeric_limits<double>::infinity()) << "no countdown shown";
  EXPECT_FALSE(panel.TakeChanges(host->now() + 1000));

  panel.Run("battery 10");
  EXPECT_TRUE(panel.TakeChanges(host->now())) << "the battery line changed";
  panel.Run("battery 10");
  EXPECT_FALSE(panel.TakeChanges(host->now())) << "the same battery again shows nothing new";
  panel.Run("phone location off");
  EXPECT_TRUE(panel.TakeChanges(host->now())) << "the phone's side changed";

}

}  // namespace
