/*
 * Checks the static preference functions with and without a plugged-in store. Without one, values
 * live in a built-in memory store that outlasts a single test, so the fixture empties it before
 * and after. With one, calls go to that store and the built-in values stay untouched.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/platform/MemoryPreferenceStore.h"

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::DeleteAll(); }
  void TearDown() override {
    // The backend goes first, so that DeleteAll clears the built-in store and does not reach a
    // test's local store that no longer exists.
    PlayerPrefs::SetBackend(nullptr);
    PlayerPrefs::DeleteAll();
  }
};

TEST_F(PlayerPrefsTest, WithoutABackendValuesLiveInMemory) {
  PlayerPrefs::SetInt("count", 3);
  PlayerPrefs::SetFloat("volume", 0.75f);
  PlayerPrefs::SetString("name", "Doda");
  PlayerPrefs::Save();

  EXPECT_EQ(PlayerPrefs::GetInt("count"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Doda");
  EXPECT_EQ(PlayerPrefs::Keys().size(), 3u);
}

TEST_F(PlayerPrefsTest, DefaultArgumentsAreZeroAndEmpty) {
  PlayerPrefs::SetString("text", "x");
  EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
  // Text stored under the key is not converted; an integer read gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("text"), 0);
}

TEST_F(PlayerPrefsTest, EveryOperationGoesToTheBackendAndBackEndsAreKeptApart) {
  // Written before the backend is plugged in, so it lands in the built-in store and must be hidden
  // until the backend is removed.
  PlayerPrefs::SetInt("shared", 1);
  engine::MemoryPreferenceStore backend;
  PlayerPrefs::SetBackend(&backend);

  EXPECT_FALSE(PlayerPrefs::HasKey("shared"));
  PlayerPrefs::SetInt("i", 2);
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::SetString("s", "two");
  PlayerPrefs::SetInt("gone", 0);
  PlayerPrefs::DeleteKey("gone");
  EXPECT_EQ(&PlayerPrefs::backend(), &backend);
  EXPECT_EQ(backend.GetInt("i", 0), 2);
  EXPECT_EQ(backend.GetFloat("f", 0), 2.5f);
  EXPECT_EQ(backend.GetString("s", ""), "two");
  EXPECT_FALSE(backend.HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::Keys(), backend.Keys());

  // Clears only the plugged-in store; the value of "shared" read below shows that the built-in one
  // was spared.
  PlayerPrefs::DeleteAll();
  EXPECT_TRUE(backend.Keys().empty());

  // Back on the in-memory store, which kept its own value.
  PlayerPrefs::SetBackend(nullptr);
  EXPECT_EQ(PlayerPrefs::GetInt("shared"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("i"));
}

}  // namespace
