/*
 * Checks the text controls that drive a virtual toy: how a line is parsed, whether the control
 * table, its help text and its panel buttons agree, and what running a line does to the toy. Parse
 * judges only the form of a line, while Run also depends on the toy's state. The consistency tests
 * walk Table() itself, so a new row is checked without being listed here.
 */
#include "toy/ToyControls.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char* line;
  bool ok;
};

class ToyControlsParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ToyControlsParseTest, AcceptsTheControlLanguageOnly) {
  std::string error;
  const auto control = ToyControls::Parse(GetParam().line, error);
  EXPECT_EQ(control.has_value(), GetParam().ok) << error;
  // A refusal has to explain itself: an empty error fails the case even when the line was rightly
  // refused.
  if (!GetParam().ok) {
    EXPECT_FALSE(error.empty());
  }
}

// The pairs sit on the edges of each rule. Battery takes 0 and 255 but not 256 or -1; a mode may
// be a name or a number, 99 included but not 256; spaces round a line are ignored, but extra words
// are not. Bytes after send are whole pairs of hex digits in either case without a 0x prefix, so
// "1" and "1G" fail while "8400000000" gives five bytes.
INSTANTIATE_TEST_SUITE_P(
    Lines, ToyControlsParseTest,
    ::testing::Values(ParseCase{"on", true}, ParseCase{"off", true}, ParseCase{"range in", true},
                      ParseCase{"range out", true}, ParseCase{"accept", true}, ParseCase{"sensor noise", true},
                      ParseCase{"battery 0", true}, ParseCase{"battery 255", true}, ParseCase{"mode party", true},
                      ParseCase{"mode Nighttime", true}, ParseCase{"mode 99", true}, ParseCase{"silent on", true},
                      ParseCase{"drop", true}, ParseCase{"accepts this", true}, ParseCase{"accepts none", true},
                      ParseCase{"accepts 123456789abc", true}, ParseCase{"  state  ", true}, ParseCase{"help", true},
                      ParseCase{"", false}, ParseCase{"range", false}, ParseCase{"range up", false},
                      ParseCase{"sensor", false}, ParseCase{"sensor sneeze", false}, ParseCase{"battery 256", false},
                      ParseCase{"battery -1", false}, ParseCase{"battery x", false}, ParseCase{"mode Sleepy", false},
                      ParseCase{"mode 256", false}, ParseCase{"silent", false}, ParseCase{"accepts 1234", false},
                      ParseCase{"on now", false}, ParseCase{"jump", false}, ParseCase{"send 1A", true},
                      ParseCase{"send 1a 00 ff", true}, ParseCase{"send 8400000000", true}, ParseCase{"send", false},
                      ParseCase{"send 1", false}, ParseCase{"send 1G", false}, ParseCase{"send 0x1A", false}));

// A sent line reaches the control as the bytes it names, in order, whatever they mean.
TEST(ToyControlsTest, SendKeepsEveryByteInOrder) {
  std::string error;
  // Pairs may be spaced or run together: 00FF gives the two bytes 0x00 and 0xFF. The zero in the
  // middle would cut the line short if the bytes were handled as null-terminated text.
  const auto control = ToyControls::Parse("send 1a 00FF 22", error);
  ASSERT_TRUE(control) << error;
  EXPECT_EQ(control->word, "send");
  EXPECT_EQ(control->bytes, (std::vector<uint8_t>{0x1A, 0x00, 0xFF, 0x22}));
}

// Every row of the table is a control the help lists, and every panel button runs a control
// of its own row, whatever the toy's state makes of its line.
TEST(ToyControlsTest, EveryRowIsListedAndEveryButtonRunsItsOwnControl) {
  // A button's line may depend on the state, so it is built near both ends of the battery range: a
  // step down from 3 or up from 250 must still give a value that Parse takes.
  VirtualToy::State low;
  low.battery = 3;
  VirtualToy::State high;
  high.battery = 250;
  for (const auto& entry : ToyControls::Table()) {
    EXPECT_FALSE(entry.help.empty()) << entry.words;
    ASSERT_TRUE(entry.act) << entry.words;
    EXPECT_NE(ToyControls::Help().find(ToyControls::Usage(entry, " | ")), std::string_view::npos) << entry.words;
    for (const auto& button : entry.buttons) {
      EXPECT_FALSE(button.section.empty() && button.compactAt == 0) << button.label << " is on no panel";
      for (const auto* state : {&low, &high}) {
        std::string error;
        const auto control = ToyControls::Parse(button.LineFor(*state), error);
        ASSERT_TRUE(control) << button.label << ": " << error;
        // Compares addresses, so the parsed control must point at the very row being walked, not
        // at a copy of it.
        EXPECT_EQ(control->entry, &entry) << button.label;
      }
    }
  }
}

// The sensor control's help names every sensor the toy has, and each name reads back as it.
TEST(ToyControlsTest, TheSensorControlNamesEverySensor) {
  std::string names;
  // Noise has to stay the last enumerator, with the values before it running from 0 without gaps,
  // for this loop to reach every sensor.
  for (int i = 0; i <= static_cast<int>(VirtualToy::Sensor::Noise); ++i) {
    const auto sensor = static_cast<VirtualToy::Sensor>(i);
    const std::string_view name = VirtualToy::SensorName(sensor);
    // Joins the names in enum order with a bar between them, so the help must list them in that
    // same order.
    names += (names.empty() ? "" : "|") + std::string(name);
    std::string error;
    const auto control = ToyControls::Parse("sensor " + std::string(name), error);
    ASSERT_TRUE(control) << error;
    EXPECT_EQ(control->sensor, sensor) << name;
  }
  for (const auto& entry : ToyControls::Table()) {
    if (entry.words == "sensor") {
      EXPECT_EQ(entry.args, names);
    }
  }
}

// The compact panel shows its rows in order, each place once.
TEST(ToyControlsTest, TheCompactPanelHasEachPlaceOnce) {
  const auto buttons = ToyControls::CompactPanel();
  ASSERT_FALSE(buttons.empty());
  // Strictly rising places prove both the order and that no place is used twice.
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    EXPECT_LT(buttons[i - 1].compactAt, buttons[i].compactAt) << buttons[i].label;
  }
}

TEST(ToyControlsTest, RunActsOnTheToy) {
  VirtualToy toy;
  EXPECT_TRUE(ToyControls::Run(toy, "battery 42").ok);
  EXPECT_TRUE(ToyControls::Run(toy, "mode Party").ok);
  EXPECT_TRUE(ToyControls::Run(toy, "accepts 123456789ABC").ok);
  const auto state = ToyControls::Run(toy, "state");
  // rfind with position 0 only asks whether the text starts with this prefix, so fields printed
  // after range do not matter.
  EXPECT_EQ(state.text.rfind("mode=Party battery=42 alarm=off accepted=123456789ABC appMode=off on=on range=in", 0), 0u)
      << state.text;
  EXPECT_FALSE(ToyControls::Run(toy, "accepts this").ok) << "no phone has asked yet";
  EXPECT_TRUE(ToyControls::Run(toy, "off").ok);
  EXPECT_FALSE(toy.state().on);
  // Turning the toy off also ends the Party mode set above.
  EXPECT_EQ(toy.state().mode, 0);
}

}  // namespace
