/*
 * Drives the prank detail screen through its widgets and checks three things against each other:
 * the prank data it edits, what it shows, and the bytes written to the toy. Tests begin with
 * Select, which resets the repeat choice and fills the screen, then advance simulated time with
 * RunFor so that timers and popups act. Traffic is judged by remembering the length of ble.writes
 * before an action and reading only later entries. Arming runs from the toggle through the confirm
 * popup and the timer to the in-progress screen, and ending it leads back here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/comms/CustomPrankBuckets.h"
#include "game/comms/HLSequences.h"
#include "game/comms/ToyCommands.h"
#include "game/ui/do/UIMakeMeDo.h"
#include "tests/game/ui/do/PrankScreensFixture.h"

namespace {

class UIPrankDetailTest : public PrankScreensFixture {
 protected:
  // Sets all three triggers in place through the prank's when pointer, so no flag survives from an
  // earlier case. The screen is not told, so a test has to Select the prank again before reading
  // the trigger text.
  void SetFlags(PrankData& prank, bool lc, bool n, bool m) {
    (*prank.when)[PrankWhen::LightChange] = lc;
    (*prank.when)[PrankWhen::Noise] = n;
    (*prank.when)[PrankWhen::Movement] = m;
  }
  // Returns the pointer itself, so previews are compared by sprite identity and not by picture
  // content.
  const engine::Sprite* Preview() const { return detail->imagePreview->sprite(); }
  bool ConfirmOpen() const { return confirm->node().activeSelf(); }
};

// Selecting overrides the stored repeat count, whether the test wrote it into the data or the
// dropdown set it. The dropdown index is a position and not a count: 2 is ThreeTime, 3 is FiveTime
// and 4 is TenTime.
TEST_F(UIPrankDetailTest, EverySelectionShowsThreeTimes) {
  PrankData& prank = Premade(1);
  prank.repeatOption = PrankRepeatOptions::TenTime;
  Select(&prank);
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
  EXPECT_EQ(detail->dropdownRepeat->value(), 2);
  RunFor(0.1);
  detail->dropdownRepeat->SetValue(4);
  RunFor(0.1);
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::TenTime);
  Select(&prank);
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
  EXPECT_EQ(detail->dropdownRepeat->options.size(), 5u);
  EXPECT_EQ(detail->dropdownRepeat->options[3].text, Localized(LocalizationKeys::ID_PrankRepeatOptions_FiveTime));
  EXPECT_EQ(detail->dropdownWhen->options[0].text, Localized(LocalizationKeys::ID_PrankWhen_LightChange));
  EXPECT_EQ(detail->dropdownSay->options[1].text, Localized(LocalizationKeys::ID_PrankCustomSequenceTypes_Jokes));
}

// No picture hides the preview; one never flips; three flip 0, 1, 2, 0 every 2 s from 2 s on.
TEST_F(UIPrankDetailTest, PreviewFlipsEveryTwoSeconds) {
  PrankData& prank = Premade(0);
  // A copy of the list, because prank.previewImages is pointed at other lists below and the three
  // sprites are still needed for the expected values.
  const PrankData::Sprites three = *prank.previewImages;
  ASSERT_EQ(three.size(), 3u);

  prank.previewImages = std::make_shared<PrankData::Sprites>();
  Select(&prank);
  EXPECT_FALSE(detail->imagePreview->node().activeSelf());

  prank.previewImages = std::make_shared<PrankData::Sprites>(PrankData::Sprites{three[1]});
  Select(&prank);
  EXPECT_TRUE(detail->imagePreview->node().activeSelf());
  // Five seconds span the flips due at 2 s and 4 s, so a single picture has had two chances to
  // change.
  RunFor(5.0);
  EXPECT_EQ(Preview(), three[1]);

  prank.previewImages = std::make_shared<PrankData::Sprites>(three);
  Select(&prank);
  std::vector<const engine::Sprite*> shown{Preview()};
  RunFor(1.95);
  shown.push_back(Preview());
  // The samples fall at 0, 1.95, 2.05, 4.05 and 6.05 s. The short first step crosses the 2 s flip,
  // and the later 2 s steps stay 0.05 s past each following flip, away from the boundary.
  for (int i = 0; i < 3; ++i) {
    RunFor(i == 0 ? 0.1 : 2.0);
    shown.push_back(Preview());
  }
  EXPECT_EQ(shown, (std::vector<const engine::Sprite*>{three[0], three[0], three[1], three[2], three[0]}));

  // The back button stops the flip.
  Effects();
  detail->buttonBack->onClick.Invoke();
  EXPECT_EQ(screens->currentMenu(), SubMenus::MakeMeDo);
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/MainMenuTap"});
  EXPECT_TRUE(Logged("preview Stop"));
}

// Three activations fill the recent list, and the prank taken from index 0 is headed as number 1,
// so the shown position counts from one. The entry comes from the recent list itself and not from
// Premade, since the header depends on which list holds the prank.
TEST_F(UIPrankDetailTest, RecentPrankHeaderCountsTheRecentList) {
  for (int i = 0; i < 3; ++i) PrankManager::instance().ActivatePrank(Premade(i));
  PrankData* recent = PrankManager::instance().recentPranks()->pranks[0].get();
  Select(recent);
  EXPECT_EQ(detail->textHeader->text(), "Recent Prank 1 of 3");
  EXPECT_FALSE(detail->buttonReset->node().activeSelf());
}

TEST_F(UIPrankDetailTest, PremadeTriggerText) {
  const std::string light = Localized(LocalizationKeys::ID_PrankWhenLightChange);
  const std::string noise = Localized(LocalizationKeys::ID_PrankWhenNoise);
  const std::string move = Localized(LocalizationKeys::ID_PrankWhenMovement);
  // Builds the expected text for two triggers from the localized pattern. The 6 is the length of
  // "$WHEN1" and of "$WHEN2"; a pattern lacking either mark would make replace throw out_of_range.
  auto either = [this](const std::string& a, const std::string& b) {
    std::string text = Localized(LocalizationKeys::ID_PrankWhenOr);
    text.replace(text.find("$WHEN1"), 6, a);
    text.replace(text.find("$WHEN2"), 6, b);
    return text;
  };
  struct Case {
    bool lc, n, m;
    std::string text;
  };
  // Covers all eight flag combinations. Pairs are named in the fixed order light, noise, movement:
  // light and movement on with noise off gives either(light, move). With no flag set the screen
  // shows the literal "Missing".
  const std::vector<Case> cases{
      {true, true, true, Localized(LocalizationKeys::ID_PrankWhenEverything)},
      {true, false, true, either(light, move)},
      {true, true, false, either(light, noise)},
      {false, true, true, either(noise, move)},
      {false, true, false, noise},
      {false, false, true, move},
      {true, false, false, light},
      {false, false, false, "Missing"},
  };
  PrankData& prank = Premade(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetFlags(prank, c.lc, c.n, c.m);
    Select(&prank);
    EXPECT_EQ(detail->textWhen->text(), c.text);
  }
  EXPECT_EQ(detail->textSay->text(), Localized(prank.sayKey));
  EXPECT_EQ(detail->textCopy->text(), prank.prankCopy);
  EXPECT_TRUE(detail->textWhen->node().activeSelf());
  EXPECT_FALSE(detail->dropdownWhen->node().activeSelf());
  EXPECT_FALSE(detail->buttonReset->node().activeSelf());
}

// A custom prank's choices are edited in place; its trigger is always exactly one; Reset and
// Yes restore the defaults and redraw the screen.
TEST_F(UIPrankDetailTest, CustomPrankChoicesAndReset) {
  PrankData& prank = Custom(1);
  const std::string defaultName = prank.prankName;
  Select(&prank);
  RunFor(0.1);
  EXPECT_TRUE(detail->dropdownWhen->node().activeSelf());
  EXPECT_FALSE(detail->textWhen->node().activeSelf());
  EXPECT_TRUE(detail->buttonReset->node().activeSelf());
  EXPECT_EQ(detail->textCopy->text(), "");
  // Selecting a custom prank leaves it with the screen's own preview set, so its pictures are
  // compared with the screen's list.
  EXPECT_EQ(*prank.previewImages, detail->spritesCustomPrankPreviews);
  EXPECT_EQ(detail->dropdownWhen->value(), 0);

  // Each value differs from its default, so the reset below has something to undo in every field.
  // Index 2 turns on movement alone and clears the light change flag that was set before.
  detail->dropdownWhen->SetValue(2);
  detail->dropdownSay->SetValue(3);
  detail->dropdownRepeat->SetValue(4);
  // Renamed directly in the data, after selection. The popup text below contains "Mine", so the
  // name is read when Reset is pressed.
  prank.prankName = "Mine";
  EXPECT_EQ(std::vector<bool>(prank.when->begin(), prank.when->end()), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(prank.prankCustomSequence, PrankCustomSequenceTypes::Insults);
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::TenTime);

  const std::size_t from = ble.writes.size();
  Effects();
  detail->buttonReset->onClick.Invoke();
  // Both sounds belong to the Reset press, before Yes is chosen. The bare Effects() call above
  // drops the earlier sounds so that this exact comparison holds.
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Sfx/PopUp", "Sfx/Reset"}));
  RunFor(0.1);
  ASSERT_TRUE(ConfirmOpen());
  EXPECT_EQ(confirm->textMessage->text(), "Set Mine back to how it was at the start?");
  confirm->buttonYes->onClick.Invoke();
  EXPECT_EQ(prank.prankName, defaultName);
  EXPECT_EQ(prank.prankCustomSequence, PrankCustomSequenceTypes::Outbursts);
  EXPECT_EQ(std::vector<bool>(prank.when->begin(), prank.when->end()), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(prank.repeatOption, PrankRepeatOptions::ThreeTime);
  EXPECT_EQ(detail->dropdownWhen->value(), 0);
  EXPECT_EQ(detail->dropdownSay->value(), 0);
  EXPECT_EQ(detail->dropdownRepeat->value(), 2);
  // Resetting is local to the app. The count was taken after the dropdown edits, so this covers
  // the press on Reset and the Yes. The 0 is only a time origin, and no times are read here.
  EXPECT_TRUE(SentSince(from, 0).empty());
}

// Turning the toggle on only opens the popup, and No must undo it completely. The toggle goes back
// off with its own sound, the prank stays inactive and the toy hears nothing.
TEST_F(UIPrankDetailTest, DecliningTheArmingLeavesTheToggleOff) {
  PrankData& prank = Premade(3);
  Select(&prank);
  RunFor(0.5);
  const std::size_t from = ble.writes.size();
  Effects();
  detail->toggleActive->SetIsOn(true);
  RunFor(0.1);
  ASSERT_TRUE(ConfirmOpen());
  EXPECT_EQ(confirm->textMessage->text(), Localized(LocalizationKeys::ID_PrankActivateConfirmMessage));
  confirm->buttonNo->onClick.Invoke();
  EXPECT_EQ(Effects(), (std::vector<std::string>{"Sfx/PrankActivate", "Sfx/PopUp", "Sfx/PrankDeactivate",
                                                 "Sfx/TapNegagive"}));
  EXPECT_FALSE(ConfirmOpen());
  EXPECT_FALSE(detail->toggleActive->isOn());
  EXPECT_FALSE(prank.active);
  // Eleven seconds outlast the whole arming road, which arms at 5 s and changes screen at 10 s, so
  // a countdown started by mistake would show up in the checks below.
  RunFor(11.0);
  EXPECT_FALSE(timer->node().activeSelf());
  EXPECT_EQ(screens->currentMenu(), SubMenus::PrankDetail);
  EXPECT_TRUE(SentSince(from, 0).empty()) << Describe(SentSince(from, 0));
}

// The road of one prank: armed on the detail screen, confirmed, the timer arms it at 5 s
// (acknowledgement clip, alarm cleared twice), the in-progress screen at 10 s, the toy out of
// app mode at 10 s and the prank start 0.06 s later; ended by the toy's Default report or by
// the end button, back on the detail screen of the same prank.
TEST_F(UIPrankDetailTest, RoadOfOnePrank) {
  struct Case {
    bool custom;
    bool endByButton;
  };
  // The four passes share one fixture, and each prank is used twice. A pass therefore relies on
  // the one before having left the prank inactive and the toggle off, or SetIsOn(true) would
  // change nothing.
  for (Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.custom ? "custom" : "premade") + (c.endByButton ? " button" : " toy"));
    PrankData& prank = c.custom ? Custom(0) : Premade(0);
    Select(&prank);
    RunFor(0.5);
    // Index 1 picks the noise trigger, which must come out as the middle true of false, true,
    // false in the slots command below.
    if (c.custom) detail->dropdownWhen->SetValue(1);
    detail->toggleActive->SetIsOn(true);
    RunFor(0.1);
    ASSERT_TRUE(ConfirmOpen());
    const std::size_t from = ble.writes.size();
    const double t0 = Now();
    confirm->buttonYes->onClick.Invoke();
    EXPECT_TRUE(timer->node().activeSelf());
    // The checks bracket each deadline: 4.95 s is just before arming, 9.95 s just before the
    // screen change, and 10.15 s is past both that and the start command at 10.06 s.
    RunFor(4.95);
    EXPECT_FALSE(prank.active);
    RunFor(5.0);
    EXPECT_TRUE(prank.active);
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankDetail);
    RunFor(0.2);
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankInProgress);
    EXPECT_FALSE(timer->node().activeSelf());
    EXPECT_EQ(inProgress->mode(), prank.blePrankMode);

    std::vector<Sent> sent = SentSince(from, t0);
    ASSERT_GE(sent.size(), 1u);
    bool ack = false;
    // The acknowledgement clip may be any of the ids 487 to 491, so the first write is tested for
    // membership here. Its bytes are then reused in the expected list, where only its time and
    // place still count.
    for (int id = 487; id <= 491; ++id) {
      ack = ack || sent[0].bytes == Hex(ToyCommands::PlayRandomSequence(static_cast<HLSequences>(id)));
    }
    EXPECT_TRUE(ack) << sent[0].bytes;
    const std::string alarm = Hex(ToyCommands::SetAlarmTime(0, 0));
    std::vector<Sent> expected{{sent[0].bytes, 5.0}, {alarm, 5.0}, {alarm, 5.0},
                               {Hex(ToyCommands::LeaveAppMode()), 10.0}};
    if (c.custom) {
      // A custom prank starts with two commands in this order, the repeat count and then the
      // sequence bucket with its triggers, while a premade prank needs one. The 3 agrees with the
      // repeat choice that selecting restores.
      expected.push_back({Hex(ToyCommands::StartCustomPrankTimes(3)), 10.06});
      expected.push_back({Hex(ToyCommands::StartCustomPrankSlots(
                              static_cast<uint8_t>(CustomPrankBuckets::BucketFor(PrankCustomSequenceTypes::Outbursts)),
                              false, true, false)),
                          10.06});
    } else {
      expected.push_back({Hex(ToyCommands::StartPrankInternal(1, 3, PrankData::PRANK_DURATION)), 10.06});
    }
    ExpectTraffic(sent, expected, 2.5);

    const std::size_t end = ble.writes.size();
    if (c.endByButton) {
      inProgress->buttonCancelPrank->onClick.Invoke();
    } else {
      Report(BLEConstants::Modes::Default);
    }
    EXPECT_EQ(screens->currentMenu(), SubMenus::PrankDetail);
    EXPECT_EQ(detail->prankData(), &prank);
    EXPECT_FALSE(prank.active);
    EXPECT_FALSE(detail->toggleActive->isOn());
    RunFor(0.5);
    // Ending by button has to tell the toy to stop and then ask what it runs. A Default report
    // means the toy has already stopped, so nothing may be sent back.
    std::vector<Sent> after = SentSince(end, 0);
    if (c.endByButton) {
      ASSERT_EQ(after.size(), 2u) << Describe(after);
      EXPECT_EQ(after[0].bytes, Hex(ToyCommands::StartMode(BLEConstants::Modes::Default, 255)));
      EXPECT_EQ(after[1].bytes, Hex(ToyCommands::RequestCurrentMode())) << "the stop is checked";
    } else {
      EXPECT_TRUE(after.empty()) << Describe(after);
    }
  }
}

}  // namespace

// "Test on Doda" plays the prank's taste: a premade prank its own sequence, the custom prank one
// of the custom tastes.
TEST_F(UIPrankDetailTest, TestOnDodaPlaysThePranksTaste) {
  // Looks for the sequence anywhere after the given index and not at a fixed position, so other
  // writes in between do not matter.
  const auto playedSince = [&](std::size_t from, HLSequences sequence) {
    for (std::size_t i = from; i < ble.writes.size(); ++i) {
      if (ble.writes[i].bytes == ToyCommands::PlaySequence(sequence)) return true;
    }
    return false;
  };
  ASSERT_TRUE(detail->buttonTest);
  Select(&Premade(2));
  RunFor(0.1);
  std::size_t from = ble.writes.size();
  detail->buttonTest->Press();
  RunFor(0.1);
  EXPECT_TRUE(playedSince(from, Premade(2).sequence));

  Select(&Custom(0));
  RunFor(0.1);
  // Taken again so that the premade prank's clip from the first half cannot count for the custom
  // prank.
  from = ble.writes.size();
  detail->buttonTest->Press();
  RunFor(0.1);
  bool custom = false;
  // Any one of the listed sequences is enough, since the test does not fix which taste the button
  // picks.
  for (HLSequences taste : UIMakeMeDo::CUSTOM_PRANK_SEQUENCES) custom = custom || playedSince(from, taste);
  EXPECT_TRUE(custom);
}
