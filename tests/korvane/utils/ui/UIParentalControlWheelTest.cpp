/*
 * Drives a scrolling picker wheel through selection, dragging, flinging and tapping, and checks
 * where it comes to rest and what it reports. The fixture builds a wheel with rows 100 px high, so
 * content offset, row and entry can be worked out from one another. Letting go starts a brake: the
 * wheel coasts until it is slow, eases onto the nearest row, then plays its sound and calls back.
 * The reported index is one past the entry on show, wrapped on a looping wheel and capped
 * otherwise, so tests check GetShownIndex and GetSelected separately.
 */
#include "korvane/utils/ui/UIParentalControlWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "korvane/utils/ui/UIAlphaFader.h"
#include "korvane/utils/ui/UIWheelEntryMarker.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Node;
using engine::RectTransform;
using engine::Vector2;
using Korvane::Core::AgeVerification::UIParentalControlWheel;
using Korvane::Core::AgeVerification::UIWheelEntryMarker;
using Korvane::Utils::UI::UIAlphaFader;

// Labels equal list indexes, so a marker's text tells which entry it shows.
std::vector<std::string> Numbers(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(std::to_string(i));
  return out;
}

// A wheel laid out as the screens lay theirs out: a 300 x 500 view at the screen centre (five
// rows of 100), the content anchored at the view's pivot, the entry template beside it.
class WheelTest : public engine::test::UiFixture {
 public:
  // The audio output reads the engine's unscaled time through this callback, so sounds follow the
  // frames a test runs.
  WheelTest() : output([] { return engine::Time::unscaledTime(); }) {
    engine::Devices::SetAudio(&output);
    logs = engine::Debug::OnLogMessage([this](std::string_view m, std::string_view, engine::LogType type) {
      lines.emplace_back(m);
      if (type == engine::LogType::Error) errors.emplace_back(m);
    });
    clip.name = "Sfx/Dial";
    clip.length = 0.05f;
  }
  // The device is a member of this fixture, so the global pointer has to be cleared before that
  // member is destroyed.
  ~WheelTest() override { engine::Devices::SetAudio(nullptr); }

  // Wires everything under an inactive view and activates it last, so the wheel wakes up with its
  // fields and row count set. The fixture's pointers are overwritten on each call: a test that
  // makes several wheels has to destroy the previous one itself.
  UIParentalControlWheel* MakeWheel(bool loop, int visible = 5, bool withScroll = true) {
    Node* view = Box("Wheel", {0, 0}, {300, 500});
    view->SetActive(false);
    view->AddComponent<engine::Image>();
    content = Box("Content", {0, 0}, {300, 100}, view);
    Node* templ = Box("Entry", {0, 0}, {300, 100}, view);
    auto* label = templ->AddComponent<engine::Text>();
    auto* marker = templ->AddComponent<UIWheelEntryMarker>();
    marker->textEntry = label;
    if (withScroll) {
      scroll = view->AddComponent<engine::ScrollRect>();
      scroll->horizontal = false;
      scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
      scroll->content = content;
    }
    Node* sound = Box("Dial", {0, 0}, {1, 1}, view);
    dial = sound->AddComponent<engine::AudioSource>();
    dial->SetClip(&clip);
    wheel = view->AddComponent<UIParentalControlWheel>();
    wheel->wheelEntryMarkerTemplate = marker;
    wheel->contentObject = content;
    wheel->dialChangeSound = dial;
    wheel->loopValues = loop;
    setVisible(visible);
    view->SetActive(true);
    engine.RunFrame();
    return wheel;
  }
  void setVisible(int visible) {
    // The row count is a scene setting: set it through its declared field, as the loader does.
    *engine::FieldFinder::Find(*wheel, "_numVisibleEntries").As<int>() = visible;
  }
  // Content offset in pixels. Entry i is in the middle row at 100 * i, so 300 shows entry 3.
  float y() const { return content->rect().anchoredPosition.y; }
  void SetY(float v) { content->rect().anchoredPosition.y = v; }
  // Markers are named by row, not by label: on a looping wheel of 12, row 12 is a copy of entry 0
  // and row -1 a copy of entry 11.
  Node* Marker(const std::string& name) const { return content->FindByName(name); }
  // Counts from the start of the test, so compare it with an earlier count and not with a fixed
  // number.
  int Plays() const {
    return static_cast<int>(std::count_if(output.history().begin(), output.history().end(),
                                          [](const std::string& l) { return l.find(" play ") != std::string::npos; }));
  }
  bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  // Calls the handler directly with blank event data, so the scroll view gets no drag from it.
  void Release() {
    engine::PointerEventData data;
    wheel->OnPointerUp(data);
  }
  void Touch() {
    engine::PointerEventData data;
    wheel->OnPointerDown(data);
  }

  engine::HeadlessAudioOutput output;
  engine::AudioClip clip;
  engine::Subscription logs;
  std::vector<std::string> lines, errors;
  UIParentalControlWheel* wheel = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::AudioSource* dial = nullptr;
  Node* content = nullptr;
};

TEST_F(WheelTest, SelectShowsTheEntryInTheMiddleRowAndReportsTheIndexAfterIt) {
  MakeWheel(false);
  wheel->Init(Numbers(12), false, 3);
  ASSERT_EQ(wheel->NumEntries(), 12);
  EXPECT_FALSE(wheel->wheelEntryMarkerTemplate->node().activeSelf()) << "the template is hidden";

  wheel->Select(3);
  EXPECT_EQ(wheel->GetSelected(), 4) << "the alarm screen counts on i + 1";
  EXPECT_FLOAT_EQ(y(), 300);
  engine.RunFrame();
  EXPECT_EQ(wheel->GetSelected(), 4) << "reading the position back agrees";
  EXPECT_EQ(wheel->GetShownIndex(), 3);
  Vector2 middle = RectTransform::GetScreenCenter(wheel->node());
  Vector2 shown = RectTransform::GetScreenCenter(*Marker("3"));
  EXPECT_NEAR(shown.x, middle.x, 1e-3);
  EXPECT_NEAR(shown.y, middle.y, 1e-3) << "entry 3 sits in the middle row";
  EXPECT_EQ(Marker("3")->GetComponent<engine::Text>()->text(), "3");
}

// Every path that lands the wheel on an entry reports the same index for it: i + 1 for list
// index i on show, modulo the entry count on a looping wheel, capped at the last index when
// it does not loop. Select reports it at once; the brake logs and calls back the same.
TEST_F(WheelTest, EveryPathReportsTheSameIndexForTheEntryOnShow) {
  // Select alone involves no brake; the other three paths end in one.
  enum class Path { Select, SelectThenTap, DragAndLetGo, Fling };
  struct Case {
    bool loop;
    int entry;
    Path path;
  };
  std::vector<Case> cases;
  for (bool loop : {false, true}) {
    // 10 and 11 lie at the edge: 10 reports 11 on either kind of wheel, while 11 reports 0 when
    // looping and stays 11 when not.
    for (int entry : {0, 3, 10, 11}) {
      for (Path path : {Path::Select, Path::SelectThenTap, Path::DragAndLetGo, Path::Fling}) {
        cases.push_back({loop, entry, path});
      }
    }
  }
  // Row -1 is the copy of entry 11, so the shown index is 11 and the reported one 0.
  cases.push_back({true, -1, Path::Select});  // the alarm screen's hour "12" at noon and midnight
  cases.push_back({true, -1, Path::SelectThenTap});

  std::vector<int> reported;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "loop " << c.loop << ", entry " << c.entry << ", path "
                                      << static_cast<int>(c.path));
    MakeWheel(c.loop);
    wheel->Init(Numbers(12), false, 3);
    reported.clear();
    wheel->valueChangeCallback.AddListener([&reported](int index) { reported.push_back(index); });
    // Drops what building and filling this wheel logged, so the brake lines counted below belong
    // to the path under test.
    lines.clear();

    switch (c.path) {
      case Path::Select:
        wheel->Select(c.entry);
        break;
      case Path::SelectThenTap:
        wheel->Select(c.entry);
        engine.RunFrame();
        Touch();
        Release();
        break;
      // Entry 3 is let go at 255 and entry 10 at 1040. Both are within half a row of their own
      // row, so rounding to the nearest row must bring them back.
      case Path::DragAndLetGo:
        // Let go a little off the row, on either side of it.
        SetY(100.0f * static_cast<float>(c.entry) + (c.entry % 2 == 0 ? 40.0f : -45.0f));
        // Gives the wheel a frame to read the new offset before it is let go.
        engine.RunFrame();
        Release();
        break;
      case Path::Fling:
        wheel->Select(c.entry);
        engine.RunFrame();
        scroll->velocity = {0, 400};
        Release();
        break;
    }
    // The ease takes about half a second. A fling coasts for roughly a second before that, hence
    // the longer run.
    engine.RunFor(c.path == Path::Fling ? 3 : 0.6);
    ASSERT_FALSE(wheel->isBraking());

    const int n = 12;
    int shown = wheel->GetShownIndex();
    // Where a fling ends depends on its coasting, so its entry is not fixed in advance; the checks
    // below start from the entry it really shows.
    if (c.path != Path::Fling) {
      EXPECT_EQ(shown, ((c.entry % n) + n) % n);
    }
    const int expected = c.loop ? (shown + 1) % n : std::min(shown + 1, n - 1);
    ASSERT_FALSE(reported.empty());
    // The last report counts, since rows passed on the way may have been reported before it.
    EXPECT_EQ(reported.back(), expected) << "the change callback";
    EXPECT_EQ(wheel->GetSelected(), expected);
    std::vector<std::string> brakes;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(brakes),
                 [](const std::string& l) { return l.rfind("Brake ", 0) == 0; });
    if (c.path == Path::Select) {
      EXPECT_TRUE(brakes.empty());
      EXPECT_EQ(reported.size(), 1u) << "one report for one Select";
    } else {
      // Comparing whole lists also demands that the brake logs exactly once.
      EXPECT_EQ(brakes, std::vector<std::string>{"Brake " + std::to_string(expected)});
    }
    if (c.path == Path::Select || c.path == Path::SelectThenTap) {
      for (int r : reported) EXPECT_EQ(r, expected) << "Select and the brake agree";
    }
    engine.Destroy(&wheel->node());
    // Destruction is deferred, so the old wheel needs this frame to go before the next case builds
    // its own.
    engine.RunFrame();
  }
}

TEST_F(WheelTest, AnEvenRowCountShowsOneRowMore) {
  MakeWheel(false, 4);
  // With an even count no row is in the middle, so 4 is raised to 5.
  EXPECT_EQ(wheel->numVisibleEntries(), 5);
  EXPECT_FLOAT_EQ(wheel->prefabHeight(), 100);
}

TEST_F(WheelTest, ALoopingWheelWrapsPastEitherEnd) {
  MakeWheel(true);
  wheel->Init(Numbers(12), false, 3);
  EXPECT_EQ(content->childCount(), 12u + 10u) << "five copies after the end and five before the start";
  EXPECT_EQ(Marker("12")->GetComponent<engine::Text>()->text(), "0") << "entry 0 follows the last";
  EXPECT_EQ(Marker("-1")->GetComponent<engine::Text>()->text(), "11") << "the last precedes entry 0";

  wheel->Select(10);
  engine.RunFrame();
  EXPECT_EQ(wheel->GetSelected(), 11);
  SetY(1100);  // entry 11, the last, in the middle: the reading reaches 12
  engine.RunFrame();
  // Row 11 plus one gives 12, which wraps to 0.
  EXPECT_EQ(wheel->GetSelected(), 0);
  // The new offset of -100 is row -1, where the copy of entry 11 sits, so the picture does not
  // change although the content moved.
  EXPECT_FLOAT_EQ(y(), 1100 - 1200) << "the content jumps back by 12 rows";
  EXPECT_EQ(wheel->GetShownIndex(), 11) << "the copy of the last entry is on show, as before the jump";
  EXPECT_FALSE(scroll->inertia) << "a slow wrap stops the coasting";

  SetY(-160);  // scrolled on past the copy of the last entry: the reading goes below 0
  engine.RunFrame();
  // -160 rounds to row -2, and one more is -1, which wraps to 11. After the jump the offset is
  // 1040, row 10, which reads as 11 as well.
  EXPECT_EQ(wheel->GetSelected(), 11);
  EXPECT_FLOAT_EQ(y(), -160 + 1200);
  EXPECT_EQ(wheel->GetShownIndex(), 10);
}

TEST_F(WheelTest, AWheelThatDoesNotLoopClampsItsReading) {
  MakeWheel(false);
  wheel->Init(Numbers(12), false, 3);
  SetY(-350);
  engine.RunFrame();
  // Row -3 or -4 plus one is below 0 and is held at 0; no copies exist here to jump to.
  EXPECT_EQ(wheel->GetSelected(), 0);
  EXPECT_FLOAT_EQ(y(), -350) << "no jump";
  SetY(2000);
  engine.RunFrame();
  // 2000 px would be row 20, far past the list, so the reading is held at the last index.
  EXPECT_EQ(wheel->GetSelected(), 11);

  // Let go there: the brake comes back to the last entry, not to an empty row.
  Release();
  engine.RunFor(0.6);
  // 11 rows of 100 px: the brake target is limited to the list too, not just the reading.
  EXPECT_FLOAT_EQ(y(), 1100);
  EXPECT_EQ(wheel->GetShownIndex(), 11);
}

TEST_F(WheelTest, AFlingBrakesBelowTheMinimumSpeedAndEasesOntoTheRowOnShow) {
  MakeWheel(true);
  wheel->Init(Numbers(12), false, 3);
  wheel->Select(2);
  engine.RunFrame();
  int playsBefore = Plays();
  int stops = 0;
  wheel->OnChangeCallback = [&] { ++stops; };

  // Sets by hand the speed that a quick drag would leave on the scroll view.
  scroll->velocity = {0, 400};
  Release();
  // The flag covers the coasting as well as the ease, so it is set from the moment of release.
  EXPECT_TRUE(wheel->isBraking());
  double released = engine::Time::unscaledTime();
  double brakeAt = -1;
  float speedAtBrake = 0;
  // Marks how many lines have been looked at, so an older brake line is not taken for this one.
  std::size_t seen = lines.size();
  // The limit of 5 s ends the loop if no brake line comes; brakeAt then stays -1 and fails the
  // check below.
  while (engine::Time::unscaledTime() - released < 5 && brakeAt < 0) {
    engine.RunFrame();
    for (std::size_t i = seen; i < lines.size(); ++i) {
      if (lines[i].rfind("Brake ", 0) == 0) {
        brakeAt = engine::Time::unscaledTime() - released;
        speedAtBrake = scroll->velocity.y;
      }
    }
    seen = lines.size();
  }
  // 400 x 0.135^t falls below 50 after about 1.04 s.
  EXPECT_NEAR(brakeAt, 1.04, 0.05);
  EXPECT_LT(std::fabs(speedAtBrake), 50);
  EXPECT_EQ(Plays(), playsBefore) << "no sound while coasting";
  // Taken in the frame where the brake sets in. The ease must end on this row, not on one further
  // along the way the wheel was moving.
  int shownRow = static_cast<int>(std::lround(y() / 100));

  // Together with the 0.1 s below this brackets the ease: still running after 0.45 s, over after
  // 0.55 s.
  engine.RunFor(0.45);
  EXPECT_TRUE(wheel->isBraking()) << "the ease takes breakingTime";
  engine.RunFor(0.1);
  EXPECT_FALSE(wheel->isBraking());
  EXPECT_FLOAT_EQ(y(), 100.0f * shownRow);
  EXPECT_EQ(scroll->velocity.y, 0);
  // A wrap can leave the row negative, and % keeps the sign in C++: row -1 gives -1, plus 12 is
  // 11.
  EXPECT_EQ(wheel->GetShownIndex(), ((shownRow % 12) + 12) % 12);
  EXPECT_EQ(wheel->GetSelected(), (wheel->GetShownIndex() + 1) % 12);
  EXPECT_EQ(Plays(), playsBefore + 1) << "the dial sounds once at rest";
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(Logged("WheelStopped"));
}

TEST_F(WheelTest, ATapLeavesTheWheelOnTheEntryItShows) {
  MakeWheel(false);
  wheel->Init(Numbers(12), false, 3);
  wheel->Select(3);
  engine.RunFrame();
  // Repeating the tap exposes drift. A brake that aimed at the reported index 4 instead of the
  // shown entry 3 would move to 400, then on again with the next tap.
  for (int tap = 0; tap < 3; ++tap) {
    Touch();
    Release();
    engine.RunFor(0.6);
  }
  EXPECT_TRUE(Logged("Brake 4"));
  EXPECT_FLOAT_EQ(y(), 300) << "the brake never moves the wheel on by a row";
  EXPECT_EQ(wheel->GetShownIndex(), 3);
  EXPECT_EQ(wheel->GetSelected(), 4);
}

TEST_F(WheelTest, TouchingTheWheelWhileItEasesStopsItWhereItStands) {
  MakeWheel(false);
  wheel->Init(Numbers(12), false, 3);
  // Halfway between rows 3 and 4; the brake heads for row 4 at 400, which leaves 50 px of travel
  // to interrupt.
  SetY(350);
  engine.RunFrame();
  Release();
  engine.RunFor(0.25);
  ASSERT_TRUE(wheel->isBraking());
  float mid = y();
  EXPECT_GT(mid, 350);
  EXPECT_LT(mid, 400);
  Touch();
  EXPECT_FALSE(wheel->isBraking());
  // Longer than the rest of the ease would have taken, so a brake that was still pending would
  // show.
  engine.RunFor(0.5);
  EXPECT_FLOAT_EQ(y(), mid);
}

TEST_F(WheelTest, DraggingAcrossTheWrapCarriesOnFromTheJump) {
  MakeWheel(true);
  auto* bars = Box("Bars", {0, 0}, {300, 110}, &wheel->node())->AddComponent<UIAlphaFader>();
  wheel->bars = bars;
  wheel->Init(Numbers(12), false, 3);
  wheel->Select(10);
  engine.RunFrame();
  // Drag upwards 300 px in 10 steps: the content passes the last entry and wraps on the way.
  Drag(At(0, -150), At(0, 150), 10, false);
  // Adding four rounds of 1200 px keeps the operand positive, since fmod keeps the sign of its
  // first argument. The offset can then be compared no matter how often it wrapped.
  float wrapped = std::fmod(y() + 1200 * 4, 1200.0f);
  // The drag only starts past the 10 px threshold, so it moves the content by 270 px.
  EXPECT_NEAR(wrapped, std::fmod(1000 + 270 + 1200, 1200.0f), 0.5);
  // A jump of 1200 px within one frame of 1/60 s would count as 72000 px per second and send the
  // wheel flying on release.
  EXPECT_LT(std::fabs(scroll->velocity.y), 3000) << "the jump is not counted as speed";
  // 1270 px wraps to 70, and 70 is nearest to row 1.
  EXPECT_EQ(wheel->GetShownIndex(), 1);
  EXPECT_EQ(bars->targetAlpha(), 1) << "the selection bars fade in while dragged";
  events.PointerUp(0, At(0, 150));
  engine.RunFrame();
  EXPECT_EQ(bars->targetAlpha(), 0) << "and out when let go";
  engine.RunFor(3);
  EXPECT_FLOAT_EQ(std::fmod(y(), 100.0f), 0.0f) << "it comes to rest on a row";
}

TEST_F(WheelTest, FadingKeepsTheRowOnShowOpaque) {
  MakeWheel(true);
  // The second argument turns fading on and the third is its speed in alpha per second.
  wheel->Init(Numbers(12), true, 3);
  wheel->Select(4);
  // The template was built without a fader, so the wheel has to have put one on these markers.
  auto alpha = [&](const std::string& name) { return Marker(name)->GetComponent<UIAlphaFader>()->currentAlpha(); };
  EXPECT_EQ(alpha("4"), 1);
  EXPECT_EQ(alpha("5"), 0);
  Touch();
  // At 3 per second a full fade takes a third of a second, so half a second is enough.
  engine.RunFor(0.5);
  EXPECT_EQ(alpha("5"), 1) << "touching fades the other rows in, 3 alpha per second";
  EXPECT_EQ(alpha("-2"), 1) << "the wrap-around copies follow";
  Release();
  // Leaves room for the ease of about half a second and a full fade after it.
  engine.RunFor(1);
  EXPECT_EQ(alpha("4"), 1);
  EXPECT_EQ(alpha("5"), 0);
  EXPECT_EQ(alpha("-2"), 0);
}

TEST_F(WheelTest, RefillingWithFewerEntriesSelectsTheLastOneWhenThePickIsGone) {
  MakeWheel(false);
  wheel->Init(Numbers(31), false, 3);
  wheel->Select(29);
  engine.RunFrame();
  ASSERT_EQ(wheel->GetSelected(), 30);
  // The reported index 30 does not exist among 28 entries, so the wheel falls back to the last
  // one, index 27.
  wheel->Init(Numbers(28), false, 3);
  EXPECT_EQ(wheel->NumEntries(), 28);
  EXPECT_EQ(wheel->GetShownIndex(), 27);
  // The old rows are destroyed with a delay, so counting children before this frame could still
  // include them.
  engine.RunFrame();
  EXPECT_EQ(content->childCount(), 28u) << "the old rows are gone at the end of the frame";
}

TEST_F(WheelTest, WithoutAScrollViewTheBrakeLogsAndNeverSnaps) {
  // Leaves out the scroll view, so there is no velocity for the brake to watch.
  MakeWheel(false, 5, false);
  wheel->Init(Numbers(12), false, 3);
  SetY(350);
  Release();
  engine.RunFor(1);
  // Comparing the whole list also shows that the error is logged once and not again in each frame.
  EXPECT_EQ(errors, std::vector<std::string>{"Missing Scroll Rect"});
  EXPECT_FALSE(wheel->isBraking());
  // Still halfway between two rows, where a working brake would have moved it.
  EXPECT_FLOAT_EQ(y(), 350);
}

}  // namespace
