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
    return title ? title->GetComponent<engine::Text>()->text() : "(no title)";
  }
};

// Every slot holds a screen; a slot still waiting for its screen holds a placeholder (a plain
// UIActivity with a header) whose title is localised when it is first shown.
TEST_F(MainSceneScreensTest, EverySlotIsFilledAndPlaceholdersAreTitled) {
  struct Case {
    SubMenus slot;
    std::string title;
  };
  const std::vector<Case> titles = {
      {SubMenus::MakeMeSay, "Make Me Say"}, {SubMenus::MakeMeDo, "Make Me Do"},     {SubMenus::More, "More Stuff"},
      {SubMenus::Settings, "Settings"},     {SubMenus::ConnectBLE, "Connect"},      {SubMenus::Activites, "Activities"},
      {SubMenus::DoNotPress, "Do Not Push!"}, {SubMenus::Alarm, "Alarm"},           {SubMenus::Activity, "Activities"},
      {SubMenus::Shop, "Get Your Own Doda"}, {SubMenus::Debug, "Debug"},            {SubMenus::KissingTime, "Kissing Time"}};
  for (int i = 0; i < ui()->subMenus.Length(); ++i) {
    const auto slot = static_cast<SubMenus>(i);
    EXPECT_NE(ui()->GetSubMenu(slot), nullptr) << ToString(slot);
  }
  int placeholders = 0;
  for (const Case& c : titles) {
    SCOPED_TRACE(ToString(c.slot));
    UIBase& screen = Screen(c.slot);
    if (screen.TypeName() != UIActivity::StaticTypeName() || !screen.node().Find("Header/Title")) continue;
    ++placeholders;
    ui()->GotoSubMenu(c.slot);
    engine->RunFrames(2);
    EXPECT_EQ(Title(c.slot), c.title);
  }
  EXPECT_GT(placeholders, 0);
}

// Each main menu button switches to its screen with the main menu tap: Home slides out to the
// left and is hidden after the slide, the new screen comes in from the right. Going back to Home
// (a placeholder's back button, with the menu tap) slides the other way round.
TEST_F(MainSceneScreensTest, MainMenuButtonsAndBackButtonsSlideBetweenScreens) {
  struct Case {
    const char* button;
    SubMenus target;
  };
  const float width = engine::RectTransform::screenSize().x;
  for (Case c : {Case{"ButtonMakeMeSay", SubMenus::MakeMeSay}, Case{"ButtonMore", SubMenus::More},
                 Case{"ButtonSettings", SubMenus::Settings}}) {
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
    if (engine::Node* back = Screen(c.target).node().Find("ButtonBack");
        back && back->GetComponent<UIMainMenuButton>()) {
      back->GetComponent<engine::Button>()->Press();  // a placeholder's back button
      EXPECT_EQ(Played("AudioSFX"), std::vector<std::string>{"Sfx/MenuTap loop=false"});
    } else {
      ui()->GotoSubMenu(SubMenus::Home);  // a screen of its own, with its own way back
    }
    EXPECT_EQ(ui()->currentMenu(), SubMenus::Home);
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
  EXPECT_EQ(confirm->textButtonYes->text(), "Yes");
  EXPECT_EQ(confirm->textButtonNo->text(), "No");
  EXPECT_EQ(Played("AudioSFX"), std::vector<std::string>{"Sfx/PopUp loop=false"});
  engine->RunFrame();
  confirm->buttonYes->Press();
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm));

  ui()->ShowDialogConfirmLeaveApp("Leave?", nullptr, nullptr);
  auto* leave = static_cast<UIDialogConfirm*>(ui()->GetSubMenu(SubMenus::DialogConfirmLeaveApp));
  EXPECT_EQ(leave->textButtonYes->text(), "Continue");
  EXPECT_EQ(leave->textButtonNo->text(), "Go Back");
  ui()->ShowDialogMessage("Hello", "OK", nullptr);
  EXPECT_TRUE(Visible(SubMenus::DialogMessage));

  ui()->GotoSubMenu(SubMenus::Home);
  EXPECT_FALSE(Visible(SubMenus::DialogConfirmLeaveApp));
  EXPECT_FALSE(Visible(SubMenus::DialogMessage));
}

}  // namespace
