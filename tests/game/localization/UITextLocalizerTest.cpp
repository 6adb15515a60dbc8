/*
 * Follows a label's text from its first frame through language changes to its destruction, and
 * checks the upper-casing separately on plain strings.
 */
#include "game/localization/UITextLocalizer.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/game/localization/LocalizationFixture.h"

namespace {

class UITextLocalizerTest : public LocalizationFixture {
 protected:
  void SetUp() override {
    LocalizationFixture::SetUp();
    // The doubled backslash puts a backslash and an n into the record, not a line break. The label
    // is expected to show a real line break there, and a comma in place of the two hyphens.
    AddLanguage("English").strings[LocalizationKeys::ID_PrankInProgess] = "Prank über--way\\nnow";
    // Made after English is added, because MakeManager hands over only the records that exist at
    // that moment; later ones are pushed by hand.
    manager = &MakeManager();
  }
  LocalizationManager* manager = nullptr;
};

// The text is set on the first frame, and again at once whenever the language changes, until the
// label is gone.
TEST_F(UITextLocalizerTest, SetsTheTextOnItsFirstFrameAndFollowsTheLanguage) {
  struct Case {
    bool allCaps;
    const char* shown;
  };
  for (Case c : {Case{false, "Prank über,way\nnow"}, Case{true, "PRANK ÜBER,WAY\nNOW"}}) {
    engine::Node* node = engine.CreateNode("Label");
    auto* text = node->AddComponent<engine::Text>();
    text->SetText("placeholder");
    auto* localizer = node->AddComponent<UITextLocalizer>();
    localizer->key = LocalizationKeys::ID_PrankInProgess;
    localizer->allCaps = c.allCaps;
    EXPECT_EQ(text->text(), "placeholder");
    engine.RunFrame();
    EXPECT_EQ(text->text(), c.shown);

    AddLanguage("GER").strings[LocalizationKeys::ID_PrankInProgess] = "Streich läuft";
    // The second round adds another GER record. Earlier pointers stay valid as records grows,
    // since it holds unique_ptrs and the objects do not move.
    manager->languages.push_back(records.back().get());
    manager->SetLanguage("GER");
    EXPECT_EQ(text->text(), c.allCaps ? "STREICH LÄUFT" : "Streich läuft");
    manager->SetLanguage("English");
    EXPECT_EQ(text->text(), c.shown);
    // Counted while the label still listens, so its removal must lower the number by exactly one.
    const std::size_t listeners = LocalizationManager::onLocalize.listenerCount();
    engine.Destroy(node);
    engine.RunFrame();
    EXPECT_EQ(LocalizationManager::onLocalize.listenerCount(), listeners - 1) << "a label that is gone stops listening";
  }
}

TEST_F(UITextLocalizerTest, ANodeWithoutTextIsLeftAlone) {
  engine::Node* node = engine.CreateNode("Empty");
  node->AddComponent<UITextLocalizer>()->key = LocalizationKeys::ID_Yes;
  engine.RunFrame();
  EXPECT_EQ(node->GetComponent<engine::Text>(), nullptr);
}

TEST(UITextLocalizerUpperTest, UpperCasesAsciiAndLatinOneLetters) {
  EXPECT_EQ(UITextLocalizer::ToUpper("abc xyz 123"), "ABC XYZ 123");
  // Some characters stay as they are: ß has no single Latin-1 capital, the capital of ÿ lies
  // outside Latin-1, and ÷ is no letter although it sits among the lower-case ones.
  EXPECT_EQ(UITextLocalizer::ToUpper("grüße àéî ÷ ÿ"), "GRÜßE ÀÉÎ ÷ ÿ");
  EXPECT_EQ(UITextLocalizer::ToUpper("<b>ok</b> <color=#ffaa00>hi</color>"), "<b>OK</b> <color=#ffaa00>HI</color>");
  // A < that no > closes is ordinary text, unlike the tags above, whose contents keep their case.
  EXPECT_EQ(UITextLocalizer::ToUpper("1 < 2"), "1 < 2");
  // A lone UTF-8 lead byte at the end passes through unchanged, with no read of a following byte
  // expected.
  EXPECT_EQ(UITextLocalizer::ToUpper("trailing \xC3"), "TRAILING \xC3");
}

}  // namespace
