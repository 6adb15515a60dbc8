/*
 * Defines a typed GoogleTest suite that runs the same checks against any kind of preference store.
 * The tests write through store(), call Reopen and then read back through a newly fetched
 * reference. Other test sources include this header and instantiate the suite with their own
 * environment types.
 */
#pragma once
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/IPreferenceStore.h"

// The behaviour every preference store shares. A store kind joins by providing an Env with
// store() and Reopen() (which, for a store on disk, closes it and opens the same file again:
// every check below runs after a reopen, so it also shows that the value was written through).
template <typename Env>
class PreferenceStoreContract : public ::testing::Test {
 protected:
  // Fetch the store again after Reopen, because an Env may replace the object and leave an older
  // reference dangling.
  engine::IPreferenceStore& store() { return env.store(); }
  void Reopen() { env.Reopen(); }
  // GoogleTest builds a new fixture for each test, so each gets its own Env. That Env must start
  // with an empty store, since some tests compare the complete key list or its size.
  Env env;
};

TYPED_TEST_SUITE_P(PreferenceStoreContract);

TYPED_TEST_P(PreferenceStoreContract, ValuesOfEachTypeRoundTrip) {
  // The explicit length keeps the embedded NUL; without it the string would end after "a".
  const std::string withNul("a\0b", 3);
  // The base class depends on a template parameter, so its members are found only through this->.
  auto& s = this->store();
  s.SetInt("int.max", INT_MAX);
  s.SetInt("int.min", INT_MIN);
  s.SetInt("int.zero", 0);
  s.SetFloat("float.tiny", 1e-30f);
  s.SetFloat("float.negative", -2.5f);
  s.SetFloat("float.inf", std::numeric_limits<float>::infinity());
  s.SetFloat("float.nan", std::numeric_limits<float>::quiet_NaN());
  s.SetString("text.empty", "");
  s.SetString("text.utf8", "Grüße \"quoted\" 'x' 😀");
  s.SetString("text.nul", withNul);
  s.SetString("key with spaces/and \"quotes\" ü", "v");
  this->Reopen();
  auto& r = this->store();

  // The defaults passed here differ from the stored values, so a lost entry cannot pass as a
  // correct read.
  EXPECT_EQ(r.GetInt("int.max", 1), INT_MAX);
  EXPECT_EQ(r.GetInt("int.min", 1), INT_MIN);
  EXPECT_EQ(r.GetInt("int.zero", 1), 0);
  EXPECT_EQ(r.GetFloat("float.tiny", 1), 1e-30f);
  EXPECT_EQ(r.GetFloat("float.negative", 1), -2.5f);
  EXPECT_EQ(r.GetFloat("float.inf", 1), std::numeric_limits<float>::infinity());
  // NaN is not equal to itself, so an equality check would fail even on a correct round trip.
  EXPECT_TRUE(std::isnan(r.GetFloat("float.nan", 1)));
  // The non-empty default separates a stored empty string from a missing key.
  EXPECT_EQ(r.GetString("text.empty", "default"), "");
  EXPECT_TRUE(r.HasKey("text.empty"));
  EXPECT_EQ(r.GetString("text.utf8", ""), "Grüße \"quoted\" 'x' 😀");
  EXPECT_EQ(r.GetString("text.nul", ""), withNul);
  EXPECT_EQ(r.GetString("key with spaces/and \"quotes\" ü", ""), "v");
}

TYPED_TEST_P(PreferenceStoreContract, AbsentKeysAndOtherTypesGiveTheDefault) {
  auto& s = this->store();
  s.SetInt("i", 7);
  s.SetFloat("f", 0.25f);
  s.SetString("s", "12");
  this->Reopen();
  auto& r = this->store();

  EXPECT_FALSE(r.HasKey("absent"));
  EXPECT_EQ(r.GetInt("absent", -3), -3);
  EXPECT_EQ(r.GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(r.GetString("absent", "dflt"), "dflt");

  // Reads never convert between types: the integer 7 is not returned as a float, and the text "12"
  // is not parsed as a number.
  EXPECT_EQ(r.GetFloat("i", -1), -1);
  EXPECT_EQ(r.GetString("i", "dflt"), "dflt");
  EXPECT_EQ(r.GetInt("f", -1), -1);
  EXPECT_EQ(r.GetString("f", "dflt"), "dflt");
  EXPECT_EQ(r.GetInt("s", -1), -1);
  EXPECT_EQ(r.GetFloat("s", -1), -1);
  EXPECT_TRUE(r.HasKey("i") && r.HasKey("f") && r.HasKey("s"));
  // Keys are case-sensitive.
  EXPECT_FALSE(r.HasKey("I"));
}

TYPED_TEST_P(PreferenceStoreContract, WritingAnotherTypeReplacesTheValue) {
  auto& s = this->store();
  s.SetInt("k", 5);
  // A key holds one value of one type, so this write must remove the integer 5 and not sit beside
  // it.
  s.SetString("k", "five");
  s.SetInt("n", 1);
  s.SetInt("n", 2);
  this->Reopen();
  auto& r = this->store();

  EXPECT_EQ(r.GetString("k", ""), "five");
  EXPECT_EQ(r.GetInt("k", -1), -1);
  EXPECT_EQ(r.GetInt("n", -1), 2);
  // Four writes to two keys leave two entries.
  EXPECT_EQ(r.Keys().size(), 2u);
}

TYPED_TEST_P(PreferenceStoreContract, DeleteKeyAndDeleteAll) {
  auto& s = this->store();
  s.SetInt("a", 1);
  s.SetInt("b", 2);
  s.SetString("c", "3");
  s.DeleteKey("a");
  // Deleting a key that was never set must do nothing and leave the other entries alone.
  s.DeleteKey("never-set");
  this->Reopen();

  EXPECT_FALSE(this->store().HasKey("a"));
  EXPECT_EQ(this->store().GetInt("b", 0), 2);
  EXPECT_EQ(this->store().GetString("c", ""), "3");

  this->store().DeleteAll();
  // The deletion has to survive a reopen too, just as written values do.
  this->Reopen();
  EXPECT_TRUE(this->store().Keys().empty());
  EXPECT_FALSE(this->store().HasKey("b"));

  // The store still takes writes after DeleteAll.
  this->store().SetInt("after", 9);
  this->Reopen();
  EXPECT_EQ(this->store().GetInt("after", 0), 9);
}

TYPED_TEST_P(PreferenceStoreContract, KeysListsEveryKeyInOrderWithTypeAndText) {
  auto& s = this->store();
  s.SetString("zeta", "hello world");
  s.SetInt("Alpha", -42);
  s.SetFloat("beta", 0.1f);
  s.SetFloat("gamma", 3.0f);
  s.SetFloat("delta", 1e-5f);
  this->Reopen();

  using engine::PreferenceEntry;
  using engine::PreferenceType;
  // The order is by character code, so the capital in "Alpha" sorts before the lower-case names,
  // whatever order they were written in. Floats appear in short form: 0.1f as "0.1", not
  // "0.100000001", and 3.0f as "3".
  const std::vector<PreferenceEntry> expected = {
      {"Alpha", PreferenceType::Int, "-42"},
      {"beta", PreferenceType::Float, "0.1"},
      {"delta", PreferenceType::Float, "1e-05"},
      {"gamma", PreferenceType::Float, "3"},
      {"zeta", PreferenceType::String, "hello world"},
  };
  EXPECT_EQ(this->store().Keys(), expected);
}

// A new TYPED_TEST_P must also be listed here; GoogleTest reports an error for one that is left
// out.
REGISTER_TYPED_TEST_SUITE_P(PreferenceStoreContract, ValuesOfEachTypeRoundTrip, AbsentKeysAndOtherTypesGiveTheDefault,
                            WritingAnotherTypeReplacesTheValue, DeleteKeyAndDeleteAll,
                            KeysListsEveryKeyInOrderWithTypeAndText);
