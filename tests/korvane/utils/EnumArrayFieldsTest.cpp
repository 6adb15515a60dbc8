/*
 * Binds JSON onto arrays indexed by an enumeration and checks the two accepted shapes: an object
 * keyed by value names, and a list with one entry per value. Language describes its fields, Bind
 * parses the text and runs the binder over them, and the errors gathered in the context come back
 * to the test. An unknown name or a wrong length is reported with a pointer to its place in the
 * JSON.
 */
#include "korvane/utils/EnumArrayFields.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/serialization/BindContext.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldText.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "korvane/utils/EnumType.h"

using Korvane::Utils::EnumArray;
using Korvane::Utils::EnumType;

namespace {

enum class Keys { ID_Back = 0, ID_Home = 1, ID_Yes = 2 };

std::string ToString(Keys k) {
  switch (k) {
    case Keys::ID_Back: return "ID_Back";
    case Keys::ID_Home: return "ID_Home";
    case Keys::ID_Yes: return "ID_Yes";
  }
  return std::to_string(static_cast<int>(k));
}

}  // namespace

DODA_ENUM(Keys);

namespace {

struct Language {
  std::string name;
  EnumArray<std::string> strings{EnumType<Keys>{}};
  EnumArray<bool> flags{EnumType<Keys>{}};
  // The strings field passes Keys along as its index type, and its JSON object is keyed by those
  // names; flags goes without and is bound from a list.
  void Describe(engine::Fields& f) { f("name", name)("strings", strings, engine::IndexedBy<Keys>{})("flags", flags); }
};

std::vector<engine::AssetError> Bind(Language& language, const char* json) {
  engine::BindContext context("English.json", nullptr, false);
  engine::JsonFieldBinder::Bind(nlohmann::json::parse(json), engine::JsonPath(), language, "Language", context);
  return context.TakeErrors();
}

TEST(EnumArrayFieldsTest, BindsByValueNameOrAsAFullList) {
  Language language;
  auto errors = Bind(language, R"({"name": "English", "strings": {"ID_Yes": "Yes", "ID_Back": "Back"},
                                   "flags": [true, false, true]})");
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  EXPECT_EQ(language.strings[Keys::ID_Back], "Back");
  // The JSON leaves this value out: its slot keeps the default and no error is raised.
  EXPECT_EQ(language.strings[Keys::ID_Home], "");
  EXPECT_EQ(language.strings[Keys::ID_Yes], "Yes");
  EXPECT_TRUE(language.flags[Keys::ID_Yes]);
  EXPECT_EQ(engine::FieldText::Print(engine::FieldFinder::Find(language, "flags")), "[true, false, true]");
}

TEST(EnumArrayFieldsTest, ReportsUnknownNamesAndWrongLengths) {
  Language language;
  // Both faults sit in one text, which shows that binding carries on after the first error.
  auto errors = Bind(language, R"({"strings": {"ID_Bak": "Back"}, "flags": [true]})");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].pointer, "/strings/ID_Bak");
  EXPECT_EQ(errors[0].message, "unknown value 'ID_Bak' of enumeration Keys");
  EXPECT_EQ(errors[1].pointer, "/flags");
  EXPECT_EQ(errors[1].message, "expected a list of 3 entries, found 1 entries");
}

}  // namespace
