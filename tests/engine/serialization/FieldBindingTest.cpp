/*
 * Loads small JSON documents into a scene and checks the values their fields receive, how those
 * values print and match, and the errors that bad input gives. Build places a fragment of Probe
 * fields inside a fixed tree and passes the text to BuildDocument, which parses it, builds the
 * nodes through a BindContext and returns the errors collected there. The tests then read the
 * Probe directly, or reach its fields through FieldFinder and FieldText. Find and probe() look
 * into the scene built last, so a build has to come first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldText.h"
#include "engine/serialization/NodeTreeLoader.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/engine/serialization/TestTypes.h"

using engine::AssetError;
using engine::FieldFinder;
using engine::FieldText;
using engine::Node;

namespace {

// Trees are built straight into a scene (with no engine running) so that paths print from
// the scene's top. A tree of three nodes: Root (with the Probe under test), Root/Panel (a Target) and
// Root/Mixed (a Probe, then a Target), in an assets folder with a sprite, a sound and records.
class FieldBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs before every test of the fixture, so registering the same types repeatedly in one
    // process has to work.
    RegisterTestTypes();
    // The documents name assets by their path below the kind's folder, without the extension: this
    // one is "Icons/Battery". Its 32 by 16 pixels come back as the sprite's size.
    assets_.Write("sprites/Icons/Battery.png", AssetFolder::Png(32, 16));
    // 4000 bytes at 8000 bytes a second last 0.5 s, the clip length that the binding test expects.
    assets_.Write("sounds/Sfx/Click.wav", Wav(8000, 4000));
    assets_.Write("records/Pranks.json", R"({"record": "ProbeRecord", "title": "Pranks"})");
    // A record that exists but has another type, for the case where the name is found and the type
    // does not fit.
    assets_.Write("records/Other.json", R"({"record": "OtherRecord", "value": 1})");
  }

  // A WAV header with a data chunk of `dataBytes` at `byteRate` bytes a second.
  static std::string Wav(uint32_t byteRate, uint32_t dataBytes) {
    // Writes the low n bytes of v, lowest first, as WAV requires whatever the host's byte order:
    // le(8000, 4) gives 40 1F 00 00 in hex.
    auto le = [](uint32_t v, int n) {
      std::string s;
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
      return s;
    };
    // Uncompressed, one channel, 8 bits a sample. A sample is then one byte, so the sample rate
    // and the byte rate are the same number. The fields add up to the 16 bytes announced as the
    // chunk's size.
    std::string fmt = le(1, 2) + le(1, 2) + le(byteRate, 4) + le(byteRate, 4) + le(1, 2) + le(8, 2);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data chunk's header make 36, plus the data.
    return "RIFF" + le(36 + dataBytes, 4) + "WAVE" + "fmt " + le(16, 4) + fmt + "data" + le(dataBytes, 4) +
           std::string(dataBytes, '\0');
  }

  // Builds the tree with `probeFields` as the extra keys of Root's Probe; the errors.
  std::vector<AssetError> Build(const std::string& probeFields) {
    std::string text = R"({"nodes": [{"name": "Root", "components": [{"component": "Probe")";
    // The comma is added just when fields follow; with an empty fragment it would be a trailing
    // comma, which the parser rejects.
    if (!probeFields.empty()) text.append(", ").append(probeFields);
    text += R"(}],
        "children": [
          {"name": "Panel", "components": [{"component": "Target", "value": 1}]},
          {"name": "Mixed", "components": [{"component": "Probe"}, {"component": "Target", "value": 2}]}]}]})";
    return BuildDocument(text);
  }

  std::vector<AssetError> BuildDocument(const std::string& text) {
    // Every build replaces the scene before it, so node and component pointers taken from an
    // earlier build must not be used afterwards.
    scene_ = std::make_unique<engine::Scene>("test");
    std::vector<AssetError> errors;
    nlohmann::json doc;
    // Text that does not parse ends here with the parser's errors; the new scene then stays
    // without nodes from the document.
    if (!engine::JsonFile::Parse(text, "test.json", doc, errors)) return errors;
    // The file name given here is the one the errors carry. The resource lookup is what lets
    // sprite, sound and record names be resolved during the build.
    engine::BindContext context("test.json", &engine::Resources::lookup());
    engine::NodeTreeLoader::Build(doc, scene_->root(), context);
    return context.TakeErrors();
  }

  Node* Find(const std::string& path) const { return scene_->Find(path); }
  // Neither the node nor the component is checked for null, so this needs a build that made Root
  // with its Probe.
  Probe& probe() const { return *Find("Root")->GetComponent<Probe>(); }

  // Declared before scene_ and therefore destroyed after it, so the components go before the
  // folder their assets came from.
  AssetFolder assets_;
  std::unique_ptr<engine::Scene> scene_;
};

// A fragment without outer braces, since Build puts it behind the "component" key. It sets all 24
// declared fields of Probe. Some numbers sit at a limit: 9000000000 does not fit in 32 bits, and
// 255 and 65535 are the highest values that "small" and "medium" accept. "panel" and "target" name
// nodes that come later in the document than the Probe itself, so references have to work forwards
// as well.
const char* const kEveryKind = R"(
  "flag": true, "number": -7, "big": 9000000000, "small": 255, "medium": 65535, "ratio": 0.25,
  "precise": 0.1, "label": "Say \"hi\"", "mode": "Night", "tint": "#FF000080", "offset": [1.5, -2],
  "scale": [1, 2, 3], "panel": "Root/Panel", "target": "Root/Mixed", "any": "Root/Mixed",
  "icon": "Icons/Battery", "click": "Sfx/Click", "record": "Pranks",
  "entry": {"title": "A", "count": 2, "mode": "Prank"}, "numbers": [1, 2, 3],
  "targets": ["Root/Panel", "Root/Mixed", null], "weights": [0.5, 1, 2],
  "perMode": {"Night": 4, "Prank": 5}, "entries": [{"title": "x"}, {"title": "y", "count": 3}])";

TEST_F(FieldBindingTest, BindsEveryFieldKind) {
  auto errors = Build(kEveryKind);
  // The message after << is evaluated just when the check fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  Probe& p = probe();
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.number, -7);
  EXPECT_EQ(p.big, 9000000000);
  EXPECT_EQ(p.small, 255);
  EXPECT_EQ(p.medium, 65535);
  EXPECT_FLOAT_EQ(p.ratio, 0.25f);
  EXPECT_DOUBLE_EQ(p.precise, 0.1);
  EXPECT_EQ(p.label, "Say \"hi\"");
  EXPECT_EQ(p.mode, Modes::Night);
  // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502.
  EXPECT_EQ(p.tint, engine::Color(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(p.offset, engine::Vector2(1.5f, -2));
  EXPECT_EQ(p.scale, engine::Vector3(1, 2, 3));
  EXPECT_EQ(p.panel.get(), Find("Root/Panel"));
  // A component reference takes the first component of its type on the node; Ref<Component>
  // takes the first component.
  EXPECT_EQ(p.target.get(), Find("Root/Mixed")->GetComponent<Target>());
  // Root/Mixed holds a Probe and then a Target. The same path therefore gives the Probe here,
  // while the typed reference above passes over it.
  EXPECT_EQ(p.any.get(), Find("Root/Mixed")->component(0));
  ASSERT_NE(p.icon, nullptr);
  EXPECT_EQ(p.icon->name, "Icons/Battery");
  EXPECT_EQ(p.icon->size, engine::Vector2(32, 16));
  ASSERT_NE(p.click, nullptr);
  EXPECT_FLOAT_EQ(p.click->length, 0.5f);
  ASSERT_NE(p.record, nullptr);
  EXPECT_EQ(p.record->title, "Pranks");
  EXPECT_EQ(p.entry.title, "A");
  EXPECT_EQ(p.entry.count, 2);
  EXPECT_EQ(p.entry.mode, Modes::Prank);
  EXPECT_EQ(p.numbers, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[0].get(), Find("Root/Panel")->GetComponent<Target>());
  EXPECT_EQ(p.targets[1].get(), Find("Root/Mixed")->GetComponent<Target>());
  // A null in the list is a valid empty reference that keeps its place, so the list still has
  // three entries.
  EXPECT_EQ(p.targets[2].get(), nullptr);
  EXPECT_EQ(p.weights, (std::array<float, 3>{0.5f, 1, 2}));
  // The document names Night and Prank, which fill slots 1 and 2; the value it leaves out, slot 0,
  // stays 0.
  EXPECT_EQ(p.perMode.values, (std::array<int, 3>{0, 4, 5}));
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[1].count, 3);
}

TEST_F(FieldBindingTest, PrintsValuesAsTheHeadlessHostShowsThem) {
  ASSERT_TRUE(Build(kEveryKind).empty());
  struct Case {
    const char* field;
    const char* text;
  };
  // Texts print in quotes with escapes, while enum values, node paths and asset names print bare.
  // A component reference prints as its node's path, so "target" does not show which component it
  // holds. "perMode" was given as an object by name but prints as a plain list in slot order.
  const Case cases[] = {
      {"flag", "true"},
      {"number", "-7"},
      {"big", "9000000000"},
      {"ratio", "0.25"},
      {"precise", "0.1"},
      {"label", R"("Say \"hi\"")"},
      {"mode", "Night"},
      {"offset", "(1.5, -2)"},
      {"scale", "(1, 2, 3)"},
      {"panel", "Root/Panel"},
      {"target", "Root/Mixed"},
      {"icon", "Icons/Battery"},
      {"click", "Sfx/Click"},
      {"record", "Pranks"},
      {"entry", R"({title = "A", count = 2, mode = Prank})"},
      {"numbers", "[1, 2, 3]"},
      {"targets", "[Root/Panel, Root/Mixed, null]"},
      {"perMode", "[0, 4, 5]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldText::Print(FieldFinder::Find(probe(), c.field)), c.text) << c.field;
  }
  // The Probe on Root/Mixed was built without extra fields, so its sprite pointer is still null.
  EXPECT_EQ(FieldText::Print(FieldFinder::Find(*Find("Root/Mixed")->GetComponent<Probe>(), "icon")), "null");
}

TEST_F(FieldBindingTest, MatchesValuesAsScriptsWriteThem) {
  ASSERT_TRUE(Build(kEveryKind).empty());
  struct Case {
    const char* field;
    const char* text;
    bool matches;
  };
  // An enum matches by name or by number, a text with or without its quotes, and a node by its
  // full path or its name alone. The whole value has to agree: "Say" does not match a longer text
  // that starts with it. "Party" is a real value of the enum, just not the one held.
  const Case cases[] = {
      {"mode", "Night", true},     {"mode", "1", true},         {"mode", "Party", false},
      {"label", "Say \"hi\"", true}, {"label", R"("Say \"hi\"")", true}, {"label", "Say", false},
      {"number", "-7", true},      {"number", "7", false},      {"ratio", "0.25", true},
      {"flag", "true", true},      {"flag", "off", false},      {"panel", "Panel", true},
      {"panel", "Root/Panel", true}, {"icon", "Icons/Battery", true}, {"click", "Sfx/Other", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FieldText::Matches(FieldFinder::Find(probe(), c.field), c.text), c.matches)
        << c.field << " vs " << c.text;
  }
}

TEST_F(FieldBindingTest, FindsFieldsAndListEntriesByName) {
  ASSERT_TRUE(Build(kEveryKind).empty());
  auto targets = FieldFinder::Find(probe(), "targets");
  ASSERT_TRUE(targets);
  EXPECT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[1].component(), Find("Root/Mixed")->GetComponent<Target>());
  EXPECT_EQ(targets[1].node(), Find("Root/Mixed"));
  // An index past the end gives an empty reference that tests as false, and so does an unknown
  // field name below; callers can check the result instead of the bounds.
  EXPECT_FALSE(targets[3]);
  EXPECT_FALSE(FieldFinder::Find(probe(), "nothing"));
  // As gives a pointer to the field inside the object, not to a copy. It does not convert: asking
  // for a float on an int field gives null.
  EXPECT_EQ(FieldFinder::Find(probe(), "number").As<int>(), &probe().number);
  EXPECT_EQ(FieldFinder::Find(probe(), "number").As<float>(), nullptr);
  // A found field can itself be searched, which is how the fields of a nested object are reached.
  auto title = FieldFinder::Find(FieldFinder::Find(probe(), "entry"), "title");
  EXPECT_EQ(FieldText::Print(title), "\"A\"");
  auto names = FieldFinder::All(probe());
  // This count has to follow when Probe gains or loses a declared field, and kEveryKind should set
  // the new one too.
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(names.front().first, "flag");
}

TEST_F(FieldBindingTest, ReportsBadValuesWithTheirPlaceAndWhatWasExpected) {
  struct Case {
    const char* json;
    const char* pointer;
    const char* message;
  };
  // JSON pointer to the Probe under test, the first component of the first node. The case's own
  // pointer is added behind it, so a bad second number gives /nodes/0/components/0/numbers/1.
  const std::string at = "/nodes/0/components/0";
  // Every fragment holds a single mistake. The pointer goes as deep as the fault: an entry of a
  // list or a key of an object when that part is wrong, the field itself when its shape or length
  // is. 1e308 is a valid JSON number, so it is the range check that has to refuse it. "target":
  // "Root" fails although Root/Panel below it has a Target, so a component reference does not
  // search the children.
  const Case cases[] = {
      {R"("flag": 1)", "/flag", "expected true or false, found 1"},
      {R"("number": "x")", "/number", R"(expected an integer, found "x")"},
      {R"("number": 1.5)", "/number", "expected an integer, found 1.5"},
      {R"("small": 300)", "/small", "expected an integer from 0 to 255, found 300"},
      {R"("medium": -1)", "/medium", "expected an integer from 0 to 65535, found -1"},
      {R"("ratio": "fast")", "/ratio", R"(expected a number, found "fast")"},
      {R"("ratio": 1e308)", "/ratio", "expected a number from -1e+06 to 1e+06, found 1e+308"},
      {R"("ratio": -2000000)", "/ratio", "expected a number from -1e+06 to 1e+06, found -2000000"},
      {R"("tint": [1, 0, 1e308])", "/tint", "expected a colour"},
      {R"("offset": [1, 1e39])", "/offset", "expected a vector [x, y], found a list"},
      {R"("label": 3)", "/label", "expected a text, found 3"},
      {R"("mode": "Partyy")", "/mode", "unknown value 'Partyy' of enumeration Modes"},
      {R"("mode": 1)", "/mode", "expected a value name of enumeration Modes, found 1"},
      {R"("tint": [1, 0])", "/tint", "expected a colour"},
      {R"("tint": "#12345")", "/tint", "expected a colour"},
      {R"("offset": [1, 2, 3])", "/offset", "expected a vector [x, y], found a list"},
      {R"("scale": {"x": 1})", "/scale", "expected a vector [x, y, z], found an object"},
      {R"("panel": 42)", "/panel", "expected a node path, found 42"},
      {R"("panel": "Root/Nope")", "/panel", "no node at path 'Root/Nope'"},
      {R"("target": "Root")", "/target", "no component Target on node 'Root'"},
      {R"("icon": "Icons/Nope")", "/icon", "no sprite 'Icons/Nope'"},
      {R"("icon": "../secret")", "/icon", "no sprite '../secret'"},
      {R"("click": 5)", "/click", "expected a sound name, found 5"},
      {R"("click": "Sfx/Nope")", "/click", "no sound 'Sfx/Nope'"},
      {R"("record": "Nope")", "/record", "no record 'Nope'"},
      {R"("record": "Other")", "/record", "record 'Other' is a OtherRecord, expected ProbeRecord"},
      {R"("entry": {"title": "a", "bogus": 1})", "/entry/bogus", "unknown field 'bogus' of Entry"},
      {R"("entry": [])", "/entry", "expected an object of Entry, found a list"},
      {R"("numbers": {"a": 1})", "/numbers", "expected a list, found an object"},
      {R"("numbers": [1, "two"])", "/numbers/1", R"(expected an integer, found "two")"},
      {R"("weights": [1, 2])", "/weights", "expected a list of 3 entries, found 2 entries"},
      {R"("perMode": {"Disco": 1})", "/perMode/Disco", "unknown value 'Disco' of enumeration Modes"},
      {R"("perMode": 3)", "/perMode", "expected a list or an object keyed by Modes names, found 3"},
      {R"("targets": ["Root/Panel", 7])", "/targets/1", "expected a node path, found 7"},
      {R"("targets": ["Root/Nope"])", "/targets/0", "no node at path 'Root/Nope'"},
      {R"("buttonBack": "Root")", "/buttonBack", "unknown field 'buttonBack' of Probe"},
      {R"("enabled": "yes")", "/enabled", R"(expected true or false, found "yes")"},
  };
  for (const Case& c : cases) {
    auto errors = Build(c.json);
    // One mistake must give one report, with no follow-up errors; the check also guards the reads
    // of errors[0] below.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    EXPECT_EQ(errors[0].file, "test.json");
    EXPECT_EQ(errors[0].pointer, at + c.pointer) << c.json;
    // The message is searched for the expected text, so a case may quote just the part that
    // matters.
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.json << ": " << errors[0].message;
  }
}

TEST_F(FieldBindingTest, ReportsBadTreesWithTheirPlace) {
  struct Case {
    const char* json;
    const char* pointer;
    const char* message;
  };
  // Whole documents, since the faults lie outside the fields of a component. A missing key is
  // reported at the object that lacks it, an unknown key at the key itself. An empty pointer
  // stands for the document as a whole, used when its top is not an object or the text does not
  // parse.
  const Case cases[] = {
      {R"({"nodes": [{"name": "A", "components": [{"component": "UIFoo"}]}]})", "/nodes/0/components/0/component",
       "unknown component type 'UIFoo'"},
      {R"({"nodes": [{"name": "A", "components": [{"type": "Probe"}]}]})", "/nodes/0/components/0",
       "missing key 'component'"},
      {R"({"nodes": [{"name": "A"}, {"active": false}]})", "/nodes/1", "missing key 'name'"},
      {R"({"nodes": [{"name": 3}]})", "/nodes/0/name", "expected a node name, found 3"},
      {R"({"nodes": [{"name": "A", "colour": 1}]})", "/nodes/0/colour", "unknown key 'colour' of a node"},
      {R"({"nodes": [{"name": "A", "rect": {"pivot": [0]}}]})", "/nodes/0/rect/pivot", "expected a vector [x, y]"},
      {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": 1}]}]})", "/nodes/0/children/0/components",
       "expected a list of components, found 1"},
      {R"({"node": []})", "/node", "unknown key 'node'"},
      {R"([1, 2])", "", "expected an object with \"nodes\", found a list"},
      {R"({"nodes": [{"name": "A",}]})", "", "not valid JSON: "},
  };
  for (const Case& c : cases) {
    auto errors = BuildDocument(c.json);
    // Unlike the field cases, this allows further errors after the first; the first one is what
    // gets compared.
    ASSERT_FALSE(errors.empty()) << c.json;
    EXPECT_EQ(errors[0].pointer, c.pointer) << c.json;
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << c.json << ": " << errors[0].message;
  }
}

TEST_F(FieldBindingTest, BuildsNodesWithTheirFlagsAndRectangles) {
  auto errors = BuildDocument(R"({"nodes": [
      {"name": "Home", "active": false,
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [5, -6], "localScale": [2, 2, 1]},
       "components": [{"component": "Target", "enabled": false, "value": 3}],
       "children": [{"name": "Main"}, {"name": "Back"}]}]})");
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  // Home is inactive, and Find has to return it all the same.
  Node* home = Find("Home");
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->activeSelf());
  EXPECT_EQ(home->rect().anchorMax, engine::Vector2(1, 1));
  EXPECT_EQ(home->rect().anchoredPosition, engine::Vector2(5, -6));
  EXPECT_EQ(home->rect().localScale, engine::Vector3(2, 2, 1));
  // The document gives no sizeDelta, so this is the default; a partly written rectangle keeps the
  // defaults for the rest.
  EXPECT_EQ(home->rect().sizeDelta, engine::Vector2(100, 100));
  auto* target = home->GetComponent<Target>();
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->enabled());
  EXPECT_EQ(target->value, 3);
  // Children keep the order of the document, so index 1 is "Back".
  EXPECT_EQ(home->child(1)->path(), "Home/Back");
}

}  // namespace
