#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIMainMenuButton.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The real main scene after its cold start, back on Home with the slides over.
class MainSceneScreensTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    Launch();
    ui()->GotoSubMenu(SubMenus::Home);
    engine->RunFor(0.5);
    Played("AudioSFX");
    audio.ClearHistory();
  }

  engine::Button& ButtonAt(const std::string& path) {
    engine::Node* node = engine->Find(path);
    EXPECT_NE(node, nullptr) << path;
    return *node->GetComponent<engine::Button>();
  }
  std::string Title(SubMenus slot) {
    engine::Node* title = Screen(slot).node().Find("Header/Title");
    return title ? title->GetComponent<engine::Text>()->text : "(no title)";
  }
};

// Every slot holds a screen; the slots a later screen fills hold a titled placeholder whose
// title is localised when it is first shown.
TEST_F(MainSceneScreensTest, EverySlotIsFilledAndPlaceholdersAreTitled) {
  struct Case {
    SubMenus slot;
    std::string title;
  };
  const std::vector<Case> placeholders = {
      {SubMenus::MakeMeSay, "Make Me Say"}, {SubMenus::MakeMeDo, "Make Me Do"}, {SubMenus::More, "More Stuff"},
      {SubMenus::Settings, "Settings"},     {SubMenus::Alarm, "Alarm"},        {SubMenus::Debug, "Debug"},
      {SubMenus::KissingTime, "Kissing Time"}};
  for (int i = 0; i < ui()->subMenus.Length(); ++i) {
    const auto slot = static_cast<SubMenus>(i);
    EXPECT_NE(ui()->GetSubMenu(slot), nullptr) << ToString(slot);
  }
  for (const Case& c : placeholders) {
    SCOPED_TRACE(ToString(c.slot));
    ui()->GotoSubMenu(c.slot);
    engine->RunFrames(2);
    EXPECT_NE(dynamic_cast<UIActivity*>(&Screen(c.slot)), nullptr);
    EXPECT_EQ(Title(c.slot), c.title);
  }
}

// Each main menu button switches to its screen with the main menu tap: Home slides out to the
// left and is hidden after the slide, the new screen comes in from the right. The placeholder's
// back button returns to Home the other way round, with the menu tap.
TEST_F(MainSceneScreensTest, MainMenuButtonsAndBackButtonsSlideBetweenScreens) {
  struct Case {
    const char* button;
    SubMenus target;
  };
  const float width = engine::RectTransform::screenSize().x;
  for (Case c : {Case{"ButtonMakeMeSay", SubMenus::MakeMeSay}, Case{"ButtonMakeMeDo", SubMenus::MakeMeDo},
                 Case{"ButtonMore", SubMenus::More}, Case{"ButtonSettings", SubMenus::Settings}}) {
    SCOPED_TRACE(c.button);
    auto* menuButton = engine->Find(std::string("Canvas/Home/Main/") + c.button)->GetComponent<UIMainMenuButton>();
    EXPECT_EQ(menuButton->menuToActivate, c.target);
    ButtonAt(std::string("Canvas/Home/Main/") + c.button).Press();
    EXPECT_EQ(ui()->currentMenu(), c.target);
    EXPECT_EQ(Played("AudioSFX"), std::vector<std::string>{"Sfx/MainMenuTap loop=false"});
    audio.ClearHistory();
    EXPECT_FLOAT_EQ(X(c.target), 1.2f * width);
    engine->RunFor(0.125);
    EXPECT_LT(X(SubMenus::Home), -0.1f * width);
    EXPECT_GT(X(c.target), 0.0f);
    engine->RunFor(0.2);
    EXPECT_FALSE(Visible(SubMenus::Home));
    EXPECT_FLOAT_EQ(X(SubMenus::Home), 0.0f);
    EXPECT_FLOAT_EQ(X(c.target), 0.0f);
    EXPECT_TRUE(Visible(c.target));

    engine->RunFrame();  // the back button's first frame
    ButtonAt("Canvas/" + ToString(c.target) + "/ButtonBack").Press();
    EXPECT_EQ(ui()->currentMenu(), SubMenus::Home);
    EXPECT_EQ(Played("AudioSFX"), std::vector<std::string>{"Sfx/MenuTap loop=false"});
    audio.ClearHistory();
    EXPECT_FLOAT_EQ(X(SubMenus::Home), -1.2f * width);
    engine->RunFor(0.125);
    EXPECT_GT(X(c.target), 0.1f * width);
    engine->RunFor(0.2);
    EXPECT_FALSE(Visible(c.target));
    EXPECT_TRUE(Visible(SubMenus::Home));
    EXPECT_FLOAT_EQ(X(SubMenus::Home), 0.0f);
    engine->RunFrame();
  }
}

// A main menu button whose tapSound is None switches screens silently.
TEST_F(MainSceneScreensTest, MainMenuButtonWithoutSoundSwitchesSilently) {
  engine::Node* node = engine->Find("Canvas/Home/Main/ButtonMore");
  node->GetComponent<UIMainMenuButton>()->tapSound = SoundEffects::None;
  node->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(ui()->currentMenu(), SubMenus::More);
  EXPECT_TRUE(Played("AudioSFX").empty());
}

// The scene's dialogs open over the current screen with the record's texts; the leave-app
// dialog is labelled Continue and Go Back; a switch of screens closes an open dialog.
TEST_F(MainSceneScreensTest, DialogsOpenOverTheCurrentScreen) {
  ui()->GotoSubMenu(SubMenus::MakeMeDo);
  engine->RunFor(0.5);
  int yes = 0;
  ui()->ShowDialogConfirm("Ready?", [&] { ++yes; }, nullptr);
  auto* confirm = static_cast<UIDialogConfirm*>(ui()->GetSubMenu(SubMenus::DialogConfirm));
  EXPECT_TRUE(Visible(SubMenus::DialogConfirm));
  EXPECT_TRUE(Visible(SubMenus::MakeMeDo));
  EXPECT_EQ(ui()->currentMenu(), SubMenus::MakeMeDo);
  EXPECT_EQ(confirm->textButtonYes->text, "Yes");
  EXPECT_EQ(confirm->textButtonNo->text, "No");
  EXPECT_EQ(Played("AudioSFX"), std::vector<std::string>{"Sfx/PopUp loop=false"});
  engine->RunFrame();
  confirm->buttonYes->Press();
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm));

  ui()->ShowDialogConfirmLeaveApp("Leave?", nullptr, nullptr);
  auto* leave = static_cast<UIDialogConfirm*>(ui()->GetSubMenu(SubMenus::DialogConfirmLeaveApp));
  EXPECT_EQ(leave->textButtonYes->text, "Continue");
  EXPECT_EQ(leave->textButtonNo->text, "Go Back");
  ui()->ShowDialogMessage("Hello", "OK", nullptr);
  EXPECT_TRUE(Visible(SubMenus::DialogMessage));

  ui()->GotoSubMenu(SubMenus::Home);
  EXPECT_FALSE(Visible(SubMenus::DialogConfirmLeaveApp));
  EXPECT_FALSE(Visible(SubMenus::DialogMessage));
}

}  // namespace
