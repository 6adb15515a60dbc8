/*
 * Pins the numbers and names of the sound effects and music tracks, then loads the clip that each
 * name stands for from the real assets.
 */
#include "game/sound/SoundEffects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/serialization/FieldTraits.h"
#include "game/sound/MusicTracks.h"
#include "korvane/utils/EnumCount.h"
#include "tests/engine/serialization/EnumValueCases.h"

namespace {

TEST(SoundEffectsTest, ValuesAndNames) {
  // The count includes None at 0, so the last effect is 38 and 39 is the first value without a
  // name.
  EXPECT_EQ(Korvane::Utils::EnumCountV<SoundEffects>, 39);
  EXPECT_EQ(Korvane::Utils::EnumCountV<MusicTracks>, 3);
  using C = EnumValueCase<SoundEffects>;
  ExpectNumbersAndNames<SoundEffects>(
      {C{SoundEffects::None, 0, "None"}, C{SoundEffects::TapNegagive, 8, "TapNegagive"},
       C{SoundEffects::PopUp, 15, "PopUp"}, C{SoundEffects::CamerClosed, 17, "CamerClosed"},
       C{SoundEffects::PrankActivate, 24, "PrankActivate"}, C{SoundEffects::Alarm, 30, "Alarm"},
       C{SoundEffects::Tap4Kiss, 38, "Tap4Kiss"}});
  EXPECT_EQ(ToString(static_cast<SoundEffects>(39)), "39");
  EXPECT_EQ(ToString(MusicTracks::LuanchLoop), "LuanchLoop");
  EXPECT_EQ(static_cast<int>(MusicTracks::Background), 2);
  int64_t value = 0;
  // Fatal, because value holds a looked-up number only if the name was found.
  ASSERT_TRUE(engine::FieldTraits<SoundEffects>::Type().enumInfo->ValueOf("GoofyHold", value));
  EXPECT_EQ(value, 37);
}

TEST(SoundEffectsTest, EveryEffectButNoneAndEveryTrackHasAClipInTheAssets) {
  engine::Resources::SetRoot(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                             "assets");
  // Starts at 1 to leave out None, which has no clip; the tracks below start at 0 because they
  // have no such entry.
  for (int i = 1; i < Korvane::Utils::EnumCountV<SoundEffects>; ++i) {
    // The asset name is built from the enumerator's exact spelling, so value 8 needs
    // "Sfx/TapNegagive". Renaming an enumerator means renaming its clip too.
    std::string name = "Sfx/" + ToString(static_cast<SoundEffects>(i));
    auto clip = engine::Resources::Load<engine::AudioClip>(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip.value()->length, 0) << name;
  }
  for (int i = 0; i < Korvane::Utils::EnumCountV<MusicTracks>; ++i) {
    std::string name = "Music/" + ToString(static_cast<MusicTracks>(i));
    auto clip = engine::Resources::Load<engine::AudioClip>(name);
    ASSERT_TRUE(clip) << name;
    // A track must be longer than 1, where an effect only has to be longer than 0.
    EXPECT_GT(clip.value()->length, 1) << name;
  }
  engine::Resources::Clear();
}

}  // namespace
