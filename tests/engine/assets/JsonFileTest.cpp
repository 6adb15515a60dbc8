/*
 * Feeds JsonFile::Parse input that is too deep, malformed or out of range, and checks that each
 * comes back as one AssetError with a place or message. The first three tests call Parse directly
 * on strings. The last writes files into an AssetFolder and goes through Resources and the engine,
 * to show that prefabs, records and scenes meet the same depth limit.
 */
#include "engine/assets/JsonFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/engine/serialization/TestTypes.h"

namespace {

using engine::JsonFile;

// The lists sit inside each other and the innermost is empty: Lists(2) is "[[]]".
std::string Lists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A scene whose first node has a child, which has a child, ... `depth` nodes in all.
std::string NestedScene(std::size_t depth) {
  // The outer object and its list take two levels and each node adds two more, its object and its
  // children list. So 60 nodes make 2 + 2 * 60 = 122 levels, under the limit of 128.
  std::string text = R"({"nodes": [)";
  for (std::size_t i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (std::size_t i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST(JsonFileTest, NestingIsLimitedAndTheErrorSaysWhere) {
  struct Case {
    const char* what;
    std::string text;
    const char* pointer;  // nullptr: it parses
  };
  // A long pointer is shortened to its first eight and last four segments. A key counts as a
  // segment, so "x" and index 2 leave room for six zeros before the dots. A slash inside a key is
  // written ~1, as JSON Pointer requires.
  const Case cases[] = {
      {"at the limit", Lists(JsonFile::kMaxDepth), nullptr},
      {"one past the limit", Lists(JsonFile::kMaxDepth + 1), "/0/0/0/0/0/0/0/0/.../0/0/0/0"},
      {"100,000 lists", Lists(100000), "/0/0/0/0/0/0/0/0/.../0/0/0/0"},
      {"objects under a key with a slash", R"({"a/b": )" + Lists(200) + "}", "/a~1b/0/0/0/0/0/0/0/.../0/0/0/0"},
      {"a short deep path", R"({"x": [1, 2, )" + Lists(200) + "]}", "/x/2/0/0/0/0/0/0/.../0/0/0/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json out;
    std::vector<engine::AssetError> errors;
    const bool ok = JsonFile::Parse(c.text, "deep.json", out, errors);
    if (!c.pointer) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(errors.empty());
      continue;
    }
    EXPECT_FALSE(ok);
    // However deep the text goes on, there is one error; the assertion also guards the errors[0]
    // below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              std::string("deep.json: ") + c.pointer + ": nested deeper than 128 levels of objects and lists");
  }
}

TEST(JsonFileTest, SyntaxErrorsKeepTheirLineAndColumn) {
  nlohmann::json out;
  std::vector<engine::AssetError> errors;
  // The doubled comma stands after the newline, so the fault is on the second line.
  EXPECT_FALSE(JsonFile::Parse("{\"a\": [1,\n 2,,]}", "bad.json", out, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].message.find("line 2"), std::string::npos) << errors[0].message;
}

TEST(JsonFileTest, ANumberTooBigForADoubleIsAnErrorNotACrash) {
  // The largest double is about 1.8e308, so both numbers are out of range, one at the top level
  // and one negative and nested.
  for (const char* text : {"8e309", "{\"a\": [1, -1e400]}"}) {
    nlohmann::json out;
    std::vector<engine::AssetError> errors;
    EXPECT_FALSE(JsonFile::Parse(text, "big.json", out, errors)) << text;
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0].file, "big.json");
    EXPECT_NE(errors[0].message.find("number overflow"), std::string::npos) << errors[0].message;
  }
}

// Every asset is read through the same limit: a scene, a prefab and a record 100,000 deep are
// refused with their file and place, and nothing walks them.
TEST(JsonFileTest, DeepAssetsOfEveryKindFailAtLoadWithTheirFile) {
  RegisterTestTypes();
  AssetFolder assets;
  std::vector<std::string> logged;
  // Declared after logged, so it is destroyed before the vector its callback writes to.
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [&](std::string_view message, std::string_view, engine::LogType) { logged.emplace_back(message); });
  assets.Write("scenes/main.json", NestedScene(100000));
  assets.Write("scenes/shallow.json", NestedScene(60));
  assets.Write("prefabs/Deep.json", NestedScene(100000));
  assets.Write("records/Deep.json", R"({"record": "ProbeRecord", "title": )" + Lists(100000) + "}");

  const std::string root = assets.root().generic_string();
  auto prefab = engine::Resources::LoadPrefab("Deep");
  ASSERT_FALSE(prefab);
  EXPECT_EQ(prefab.errors()[0].file, root + "/prefabs/Deep.json");
  EXPECT_EQ(prefab.errors()[0].message, "nested deeper than 128 levels of objects and lists");
  auto record = engine::Resources::LoadRecord("Deep");
  ASSERT_FALSE(record);
  EXPECT_EQ(record.errors()[0].ToString(), root + "/records/Deep.json: /title/0/0/0/0/0/0/0/.../0/0/0/0: nested deeper "
                                                  "than 128 levels of objects and lists");

  engine::Engine engine;
  engine::Resources::RegisterScenes(engine);
  // LoadScene accepts the name even though the file is too deep; the failure shows in the log once
  // a frame has run.
  ASSERT_TRUE(engine.LoadScene("main"));
  engine.RunFrame();
  // The object refused is level 129, so its full pointer has 128 segments: nodes/0 and then 63
  // pairs of children/0.
  const std::string expected = root +
                               "/scenes/main.json: /nodes/0/children/0/children/0/children/0/.../children/0/children/0:"
                               " nested deeper than 128 levels of objects and lists";
  EXPECT_NE(std::find(logged.begin(), logged.end(), expected), logged.end()) << (logged.empty() ? "" : logged.back());

  ASSERT_TRUE(engine.LoadScene("shallow"));
  engine.RunFrame();
  EXPECT_NE(engine.Find("n"), nullptr) << "60 nested nodes load";
}

}  // namespace
