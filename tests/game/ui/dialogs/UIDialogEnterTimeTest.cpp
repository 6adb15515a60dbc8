#include "game/ui/dialogs/UIDialogEnterTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/PointerEventData.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The time entry dialog of the real main scene (its wheels laid out as the scene has them),
// after the cold start.
class UIDialogEnterTimeTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    Launch();
    dialog = static_cast<UIDialogEnterTime*>(ui()->GetSubMenu(SubMenus::DialogEnterTime));
    ASSERT_NE(dialog, nullptr);
  }

  // Opens the dialog on a time; Yes will record what it hands back.
  void Open(const std::string& time) {
    ui()->ShowDialogEnterTime(time, "When?", [this](const std::string& t) { answer = t; }, [this] { ++noes; });
  }
  std::vector<int> Shown() const {
    return {dialog->wheelHour->GetShownIndex(), dialog->wheelMin->GetShownIndex(), dialog->wheelAMPM->GetShownIndex()};
  }

  UIDialogEnterTime* dialog = nullptr;
  std::optional<std::string> answer;
  int noes = 0;
};

// The first opening comes before the dialog's first frame fills the wheels; the places it
// selects survive the filling, and Yes untouched hands the time back.
TEST_F(UIDialogEnterTimeTest, TwelveAmOnTheFirstOpeningComesBackUnchanged) {
  Open("12:00AM");
  EXPECT_TRUE(Visible(SubMenus::DialogEnterTime));
  EXPECT_EQ(dialog->textMessage->text(), "When?");
  engine->RunFrames(3);
  EXPECT_EQ(dialog->wheelHour->NumEntries(), 12);
  EXPECT_EQ(dialog->wheelMin->NumEntries(), 60);
  EXPECT_EQ(dialog->wheelAMPM->NumEntries(), 8);
  EXPECT_EQ(Shown(), (std::vector<int>{11, 0, 0}));
  for (const std::string& line : log) EXPECT_EQ(line.find("anchor the content"), std::string::npos) << line;
  dialog->buttonYes->Press();
  EXPECT_EQ(answer, "12:00AM");
  EXPECT_FALSE(Visible(SubMenus::DialogEnterTime));
  EXPECT_EQ(ui()->currentMenu(), SubMenus::BLESettings);
}

TEST_F(UIDialogEnterTimeTest, TimesComeBackAsTheyWentInAndThePostWheelRepeats) {
  Open("1:00AM");
  engine->RunFrames(2);
  for (const char* time : {"7:05PM", "11:59AM", "1:00PM"}) {
    SCOPED_TRACE(time);
    Open(time);
    engine->RunFrame();
    dialog->buttonYes->Press();
    EXPECT_EQ(answer, time);
  }
  // The AM/PM wheel's third entry is an AM, its fourth a PM.
  for (auto [entry, expected] : {std::pair{2, "7:05AM"}, std::pair{3, "7:05PM"}}) {
    Open("7:05AM");
    dialog->wheelAMPM->Select(entry);
    engine->RunFrame();
    dialog->buttonYes->Press();
    EXPECT_EQ(answer, expected);
  }
}

// The user turns one wheel by some rows and lets go a little off the row: Yes hands back the
// entries on show, across the wrap of each looping wheel, while every wheel reports the index
// after the entry it shows.
TEST_F(UIDialogEnterTimeTest, TurningAWheelHandsBackTheEntryItComesToRestOn) {
  Open("1:00AM");
  engine->RunFrames(2);
  struct Case {
    const char* time;
    int wheel;  // 0 hour, 1 minute, 2 AM/PM
    int rows;
    const char* expected;
  };
  for (Case c : {Case{"12:00AM", 0, 1, "1:00AM"}, Case{"1:00AM", 0, -1, "12:00AM"}, Case{"7:05PM", 1, -6, "7:59PM"},
                 Case{"7:59PM", 1, 1, "7:00PM"}, Case{"7:05AM", 2, 1, "7:05PM"}, Case{"7:05PM", 2, -2, "7:05PM"},
                 Case{"3:30PM", 0, 0, "3:30PM"}}) {
    SCOPED_TRACE(::testing::Message() << c.time << " wheel " << c.wheel << " by " << c.rows);
    Open(c.time);
    engine->RunFrame();
    UIDialogEnterTime::Wheel* wheels[] = {dialog->wheelHour.get(), dialog->wheelMin.get(), dialog->wheelAMPM.get()};
    UIDialogEnterTime::Wheel* wheel = wheels[c.wheel];
    engine::Node* content = wheel->contentObject.get();
    content->rect().anchoredPosition.y += wheel->prefabHeight() * (static_cast<float>(c.rows) + 0.3f);
    engine->RunFrame();
    engine::PointerEventData up;
    wheel->OnPointerUp(up);
    engine->RunFor(1);
    for (UIDialogEnterTime::Wheel* w : wheels) {
      EXPECT_EQ(w->GetSelected(), (w->GetShownIndex() + 1) % w->NumEntries());
    }
    dialog->buttonYes->Press();
    EXPECT_EQ(answer, c.expected);
  }
}

TEST_F(UIDialogEnterTimeTest, NoRunsTheNoCallbackOnlyAndAMissingCallbackOnlyCloses) {
  Open("3:30PM");
  engine->RunFrames(2);
  dialog->buttonNo->Press();
  EXPECT_EQ(noes, 1);
  EXPECT_FALSE(answer.has_value());
  EXPECT_FALSE(Visible(SubMenus::DialogEnterTime));

  ui()->ShowDialogEnterTime("3:30PM", "Again?", nullptr, nullptr);
  dialog->buttonYes->Press();
  EXPECT_FALSE(Visible(SubMenus::DialogEnterTime));
  EXPECT_FALSE(answer.has_value());
}

// Reading a time text: hour − 1, minute, AM or anything else; texts off the form.
TEST(UIDialogEnterTimeText, ParseAndFormat) {
  struct Case {
    const char* time;
    int hour, minute, post;
  };
  for (Case c : {Case{"12:00AM", 11, 0, 0}, Case{"7:05PM", 6, 5, 1}, Case{"10:45am", 9, 45, 1},
                 Case{"x:07AM", -1, 7, 0}, Case{"3:zzAM", 2, 0, 0}, Case{"9:3", 8, 3, 1}, Case{"5", 4, 0, 1},
                 Case{"", -1, 0, 1}}) {
    SCOPED_TRACE(c.time);
    auto at = UIDialogEnterTime::ParseTime(c.time);
    EXPECT_EQ(at.hour, c.hour);
    EXPECT_EQ(at.minute, c.minute);
    EXPECT_EQ(at.post, c.post);
  }
  EXPECT_EQ(UIDialogEnterTime::FormatTime(6, 5, 1), "7:05PM");
  EXPECT_EQ(UIDialogEnterTime::FormatTime(11, 0, 6), "12:00AM");
  EXPECT_EQ(UIDialogEnterTime::FormatTime(-1, -1, -1), "1:00AM");
}

}  // namespace
