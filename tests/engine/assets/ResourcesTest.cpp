/*
 * Exercises Resources on records, sprites, sounds, scenes and texts, with both good and faulty
 * files. Each test writes its files into the fixture's folder, loads them by name without
 * extension, and reads either the result's errors or the log lines the fixture has captured. Loads
 * report a fault in the log, whereas CheckAll goes through the whole folder and only returns its
 * errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/ImageHeader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/engine/serialization/TestTypes.h"

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The callback holds this, so it must not outlive the fixture. It keeps the message text alone
    // and drops the other two arguments.
    subscription_ = engine::Debug::OnLogMessage([this](std::string_view message, std::string_view, engine::LogType) {
      logged_.emplace_back(message);
    });
  }

  // Looks for a fragment, so a test need not know the temporary folder at the front of a logged
  // path.
  bool Logged(const std::string& fragment) const {
    for (auto& line : logged_) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  AssetFolder assets_;
  std::vector<std::string> logged_;
  // Declared last and so destroyed first, before the log vector its callback appends to and before
  // the folder clears Resources.
  engine::Subscription subscription_;
};

TEST_F(ResourcesTest, LoadsRecordsByNameWithTheAssetsTheyName) {
  // The file stops after the start tag, which is all that is needed to find the size. The width
  // has a unit and the height has none, and they read as 48 and 24.
  assets_.Write("sprites/Icons/Joke.svg", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="48px" height="24">)");
  assets_.Write("records/Pranks.json", R"({"record": "ProbeRecord", "title": "Pranks", "icon": "Icons/Joke",
      "next": "Lists/More", "entries": [{"title": "Burp", "count": 2, "mode": "Prank"}]})");
  assets_.Write("records/Lists/More.json", R"({"record": "ProbeRecord", "title": "More"})");

  auto pranks = Resources::Load<ProbeRecord>("Pranks");
  ASSERT_TRUE(pranks) << pranks.ErrorText();
  const ProbeRecord& r = *pranks.value();
  EXPECT_EQ(r.assetName(), "Pranks");
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].mode, Modes::Prank);
  ASSERT_NE(r.icon, nullptr);
  EXPECT_EQ(r.icon->size, engine::Vector2(48, 24));
  EXPECT_EQ(r.icon->path, "sprites/Icons/Joke.svg");
  ASSERT_NE(r.next, nullptr);
  EXPECT_EQ(r.next->title, "More");
  // The same object is reached by name and through the reference, so a record exists once however
  // it is asked for.
  EXPECT_EQ(Resources::Load<ProbeRecord>("Lists/More").value(), r.next);

  // The record itself is good and already loaded; only the requested type is wrong, and the error
  // gives both types.
  auto wrong = Resources::Load<OtherRecord>("Pranks");
  EXPECT_FALSE(wrong);
  EXPECT_NE(wrong.ErrorText().find("record 'Pranks' is a ProbeRecord, expected OtherRecord"), std::string::npos);
}

TEST_F(ResourcesTest, ReportsBadRecords) {
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  // Broken refers to Nodes, which has a fault of its own. Its error only says that Nodes has
  // errors and does not repeat them.
  const Case cases[] = {
      {"Nodes", R"({"record": "OtherRecord", "node": "Home"})", R"(/node: a record cannot refer to nodes, found "Home")"},
      {"Self", R"({"record": "ProbeRecord", "next": "Self"})", "/next: record 'Self' refers back to itself"},
      {"Unknown", R"({"record": "PrankList"})", "/record: unknown record type 'PrankList'"},
      {"Untyped", R"({"title": "x"})", "missing key 'record'"},
      {"Broken", R"({"record": "ProbeRecord", "next": "Nodes"})", "/next: record 'Nodes' has errors"},
      {"Typo", R"({"record": "ProbeRecord", "titel": "x"})", "/titel: unknown field 'titel' of ProbeRecord"},
  };
  // All files are written before the first load, because one case refers to another.
  for (const Case& c : cases) assets_.Write(std::string("records/") + c.name + ".json", c.json);
  for (const Case& c : cases) {
    auto result = Resources::LoadRecord(c.name);
    EXPECT_FALSE(result) << c.name;
    EXPECT_NE(result.ErrorText().find(c.error), std::string::npos) << c.name << ": " << result.ErrorText();
  }
  auto missing = Resources::LoadRecord("Nope");
  EXPECT_NE(missing.ErrorText().find("no record 'Nope'"), std::string::npos);
}

TEST_F(ResourcesTest, AFaultyAssetFailsLoudlyOnceAndStaysFailed) {
  assets_.Write("prefabs/Canvas_Bad.json", R"({"nodes": [{"name": "A", "components": [{"component": "UIFoo"}]}]})");
  auto first = Resources::Load<engine::Node>("Canvas_Bad");
  ASSERT_FALSE(first);
  EXPECT_TRUE(Logged("Canvas_Bad.json: /nodes/0/components/0/component: unknown component type 'UIFoo'"));
  // Emptied so that the check after the second load shows whether that load logged anything.
  logged_.clear();
  auto second = Resources::Load<engine::Node>("Canvas_Bad");
  EXPECT_EQ(second.errors(), first.errors());
  EXPECT_TRUE(logged_.empty());

  EXPECT_FALSE(Resources::Load<engine::Sprite>("Icons/Nope"));
  EXPECT_TRUE(Logged("no sprite 'Icons/Nope'"));
  // The path would lead back to a file that exists, so it is the form of the name that is refused.
  EXPECT_FALSE(Resources::Load<engine::Node>("../prefabs/Canvas_Bad"));
  EXPECT_TRUE(Logged("'../prefabs/Canvas_Bad' is not an asset name"));
}

TEST_F(ResourcesTest, ReadsSpriteSizesAndSoundLengthsFromTheirHeaders) {
  struct Case {
    const char* file;
    std::string bytes;
    float width, height;  // < 0: the header is broken
  };
  // B has no width or height, so its viewBox counts, fraction included. C gives percentages, which
  // are no size, so its viewBox counts too, this time with commas. In D the 3 of stroke-width must
  // not be taken for the width, and single quotes are accepted. E and F do not hold the format
  // their extension promises.
  const Case cases[] = {
      {"A.png", AssetFolder::Png(640, 1136), 640, 1136},
      {"B.svg", R"(<svg viewBox="0 0 24.5 12" xmlns="http://www.w3.org/2000/svg"></svg>)", 24.5f, 12},
      {"C.svg", R"(<svg width="100%" height="100%" viewBox="0,0,30,40"/>)", 30, 40},
      {"D.svg", R"(<svg stroke-width="3" width='10' height='20'/>)", 10, 20},
      {"E.png", "GIF89a not a png at all..", -1, -1},
      {"F.svg", "<html></html>", -1, -1},
  };
  for (const Case& c : cases) assets_.Write(std::string("sprites/") + c.file, c.bytes);
  for (const Case& c : cases) {
    // The asset name is the first letter of the file name, so "A.png" is loaded as "A".
    std::string name = std::string(c.file).substr(0, 1);
    auto sprite = Resources::Load<engine::Sprite>(name);
    if (c.width < 0) {
      EXPECT_FALSE(sprite) << c.file;
      continue;
    }
    ASSERT_TRUE(sprite) << c.file << ": " << sprite.ErrorText();
    EXPECT_EQ(sprite.value()->size, engine::Vector2(c.width, c.height)) << c.file;
  }
  // An error for E must say what is wrong with the file, not just that loading failed.
  EXPECT_NE(Resources::Load<engine::Sprite>("E").ErrorText().find("not a PNG file"), std::string::npos);

  assets_.Write("sounds/Broken.wav", "RIFX....");
  // Three bytes are enough for this sound to load, while the WAV above is refused for its header.
  assets_.Write("sounds/Music/Theme.mp3", "ID3");
  EXPECT_FALSE(Resources::Load<engine::AudioClip>("Broken"));
  auto theme = Resources::Load<engine::AudioClip>("Music/Theme");
  ASSERT_TRUE(theme);
  EXPECT_EQ(theme.value()->path, "sounds/Music/Theme.mp3");
}

TEST_F(ResourcesTest, AFaultySceneIsNotBuilt) {
  assets_.Write("scenes/splash.json", R"({"nodes": [{"name": "Splash",
      "components": [{"component": "Probe", "panel": "Splash/Logo"}]}]})");
  engine::Engine engine;
  Resources::RegisterScenes(engine);
  ASSERT_TRUE(engine.LoadScene("splash"));
  engine.RunFrame();
  // The Splash node itself is valid and only its reference is bad, yet no part of the scene
  // appears.
  EXPECT_EQ(engine.Find("Splash"), nullptr);
  EXPECT_TRUE(Logged("splash.json: /nodes/0/components/0/panel: no node at path 'Splash/Logo'"));
}

TEST_F(ResourcesTest, CheckAllReportsEveryFaultOnceWithoutLogging) {
  assets_.Write("scenes/main.json", R"({"nodes": [{"name": "Home", "components": [{"component": "Probe",
      "icon": "Icons/Gone", "record": "Bad"}]}]})");
  assets_.Write("prefabs/Canvas_Good.json", R"({"nodes": [{"name": "Canvas_Good"}]})");
  assets_.Write("prefabs/Canvas_Bad.json", R"({"nodes": [{"name": "Canvas_Bad", "active": 1}]})");
  assets_.Write("records/Bad.json", R"({"record": "ProbeRecord", "entries": [{"mode": "Disco"}]})");
  assets_.Write("sprites/Logo.png", "not a png");
  assets_.Write("sounds/Click.wav", "RIFF");
  assets_.Write("notes/readme.txt", "not an asset kind the checker knows");
  int checked = 0;
  auto errors = Resources::CheckAll(&checked);
  // One scene, two prefabs, one record, one sprite and one sound make six; the file under notes is
  // not counted.
  EXPECT_EQ(checked, 6);
  std::vector<std::string> lines;
  for (auto& e : errors) lines.push_back(e.ToString());
  // The lines are compared by position, so this order is part of the test: scenes, prefabs,
  // records, sprites, sounds. The scene accounts for two of the six errors. The bad enumeration
  // value is listed once, under its own record, although the scene refers to that record too.
  const char* const expected[] = {
      "main.json: /nodes/0/components/0/icon: no sprite 'Icons/Gone'",
      "main.json: /nodes/0/components/0/record: record 'Bad' has errors",
      "Canvas_Bad.json: /nodes/0/active: expected true or false, found 1",
      "Bad.json: /entries/0/mode: unknown value 'Disco' of enumeration Modes",
      "Logo.png: not a PNG file",
      "Click.wav: not a WAV file",
  };
  // Stops the test on a mismatch, since the loop below indexes expected by the size of lines.
  ASSERT_EQ(lines.size(), std::size(expected));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
  }
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(logged_.empty()) << logged_.front();
}

}  // namespace

namespace {

TEST_F(ResourcesTest, TextResourcesAreReadWholeFromHtmlOrTextFiles) {
  // Holds line breaks, quotes and a two-byte UTF-8 character, any of which would show if the text
  // were altered on reading.
  const std::string page = "<html>\n<body>caf\xc3\xa9 \"quoted\"</body>\n</html>\n";
  assets_.Write("texts/EULA.html", page);
  assets_.Write("texts/Notes/Plain.txt", "line one\nline two");
  auto html = Resources::Load<engine::TextAsset>("EULA");
  ASSERT_TRUE(html.ok());
  EXPECT_EQ(html.value()->text, page);
  EXPECT_EQ(Resources::Load<engine::TextAsset>("Notes/Plain").value()->text, "line one\nline two");
  auto missing = Resources::Load<engine::TextAsset>("Nowhere");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.ErrorText().find("no text 'Nowhere'"), std::string::npos);
  EXPECT_FALSE(Resources::Load<engine::TextAsset>("../EULA").ok());
  int checked = 0;
  // The two failed loads above leave no trace here: CheckAll finds the two text files and no
  // errors.
  EXPECT_TRUE(Resources::CheckAll(&checked).empty());
  EXPECT_EQ(checked, 2);
}

}  // namespace
