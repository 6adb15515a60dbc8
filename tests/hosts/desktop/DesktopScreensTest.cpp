#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIManager.h"
#include "game/ui/ble/UIBLESettings.h"
#include "game/ui/debug/UIDebug.h"
#include "game/ui/do/UIMakeMeDo.h"
#include "game/ui/do/UIPrankDetail.h"
#include "game/ui/more/FlingItem.h"
#include "game/ui/more/UIAlarm.h"
#include "game/ui/more/UIMoreActivity.h"
#include "hosts/desktop/ToyPanel.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/hosts/desktop/DesktopTestHost.h"

namespace {

using engine::Vector2;

// The app's own screens from the real assets: the pairing screen (reached on its own once the
// splash is over: the app scans, connects and asks the toy to pair) and, once the toy's accept
// control is pressed, the home screen. Each shot is not blank, and every button on it is drawn
// exactly where its rectangle is: hiding its picture changes pixels inside the rectangle and
// none outside it.
class DesktopScreensTest : public ::testing::Test {
 protected:
  static DesktopOptions AppOptions() {
    DesktopOptions o = DesktopTestHost::Options(DesktopOptions::ToyKind::Sim);
    o.assetsDir = DesktopTestHost::SourceDir() / "assets";
    return o;
  }
  void SetUp() override {
    ASSERT_EQ(host->error(), "");
    if (!std::filesystem::exists(DesktopTestHost::SourceDir() / "assets/scenes/main.json")) {
      GTEST_SKIP() << "the app's scenes are not there";
    }
  }

  // Saves the current picture beside the test binary, for people to look at.
  void Save(const char* file) {
    SDL_Surface* s = host->Capture();
    DesktopHost::SavePng(s, file);
    SDL_FreeSurface(s);
  }

  // Distinct colours in the phone's part of a shot (sampled every 4 pixels).
  std::size_t Colours() {
    SDL_Surface* s = host->Capture();
    std::set<Uint32> colours;
    const engine::Rect& p = host->layout().phone();
    for (int y = static_cast<int>(p.y); y < static_cast<int>(p.yMax()); y += 4) {
      for (int x = static_cast<int>(p.x); x < static_cast<int>(p.xMax()); x += 4) {
        SDL_Color c = DesktopTestHost::PixelAt(s, {static_cast<float>(x), static_cast<float>(y)});
        colours.insert(c.r << 16 | c.g << 8 | c.b);
      }
    }
    SDL_FreeSurface(s);
    return colours.size();
  }

  // The buttons shown now, with the picture each shows.
  std::vector<std::pair<engine::Node*, engine::Image*>> Buttons() {
    std::vector<std::pair<engine::Node*, engine::Image*>> found;
    std::vector<engine::Button*> buttons;
    for (engine::Scene* s : {&host->engine().activeScene(), &host->engine().persistentScene()}) {
      s->root().GetComponentsInChildren(buttons);
      for (engine::Button* b : buttons) {
        auto* image = b->node().GetComponent<engine::Image>();
        if (b->isActiveAndEnabled() && image && image->isActiveAndEnabled() && image->drawnColor().a > 0.5f) {
          found.emplace_back(&b->node(), image);
        }
      }
      buttons.clear();
    }
    return found;
  }

  // Pixels that change inside and outside the node's rectangle (2 pixels of margin) when its
  // picture is hidden.
  std::pair<int, int> Changes(engine::Node& node, engine::Image& image) {
    engine::Color keep = image.color();
    return ChangesWhenHidden(node, 2, [&](bool hidden) { hidden ? image.SetAlpha(0) : image.SetColor(keep); });
  }
  // Pixels that change inside and outside node's rectangle widened by margin when hide(true)
  // hides a part of it (hide(false) shows it again).
  std::pair<int, int> ChangesWhenHidden(engine::Node& node, float margin, const std::function<void(bool)>& hide) {
    SDL_Surface* shown = host->Capture();
    hide(true);
    SDL_Surface* hidden = host->Capture();
    hide(false);
    engine::Vector3 c[4];
    engine::RectTransform::GetWorldCorners(node, c);
    Vector2 a = host->layout().ScreenToDrawable({c[1].x, c[1].y});
    Vector2 b = host->layout().ScreenToDrawable({c[3].x, c[3].y});
    int inside = 0, outside = 0;
    for (int y = 0; y < shown->h; ++y) {
      for (int x = 0; x < shown->w; ++x) {
        Vector2 p(static_cast<float>(x), static_cast<float>(y));
        SDL_Color u = DesktopTestHost::PixelAt(shown, p), v = DesktopTestHost::PixelAt(hidden, p);
        if (u.r == v.r && u.g == v.g && u.b == v.b) continue;
        bool in = x >= a.x - margin && x <= b.x + margin && y >= a.y - margin && y <= b.y + margin;
        (in ? inside : outside) += 1;
      }
    }
    SDL_FreeSurface(shown);
    SDL_FreeSurface(hidden);
    return {inside, outside};
  }

  // A press and release at a window point, as the mouse makes them.
  static void Click(Vector2 w) { DesktopTestHost::ClickAtWindowPoint(w); }
  // One mouse event at a window point (the left button held for a motion).
  static void Mouse(Uint32 type, Vector2 w) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = static_cast<int>(w.x);
      e.motion.y = static_cast<int>(w.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
    }
    SDL_PushEvent(&e);
  }
  // Pixels that change inside and outside the text's rectangle (its drawn lines may reach a
  // little past it: 8 pixels of margin) when the text is hidden.
  std::pair<int, int> TextChanges(engine::Text& text) {
    engine::Color keep = text.color();
    return ChangesWhenHidden(text.node(), 8, [&](bool hidden) { hidden ? text.SetAlpha(0) : text.SetColor(keep); });
  }

  // The button shown now whose label reads text, or nullptr.
  engine::Node* ButtonLabelled(std::string_view text) {
    for (auto [node, image] : Buttons()) {
      auto* label = node->GetComponentInChildren<engine::Text>();
      if (label && label->plainText() == text) return node;
    }
    return nullptr;
  }

  void ExpectButtonsInPlace(const char* screen) {
    auto buttons = Buttons();
    EXPECT_FALSE(buttons.empty()) << screen;
    for (auto [node, image] : buttons) {
      auto [inside, outside] = Changes(*node, *image);
      EXPECT_GT(inside, 50) << screen << ": " << node->path() << " is not drawn in its rectangle";
      EXPECT_EQ(outside, 0) << screen << ": " << node->path() << " is drawn outside its rectangle";
    }
  }

  DesktopTestHost host{AppOptions()};
};

TEST_F(DesktopScreensTest, ThePairingScreenThenTheHomeScreen) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app asks the toy to pair";
  for (int i = 0; i < 10; ++i) host->Step();
  EXPECT_GT(Colours(), 30u) << "pairing screen";
  Save("desktop-pairing.png");
  ExpectButtonsInPlace("pairing screen");

  // The panel shows the toy's open window and lights the control it waits for.
  const auto acceptLit = [&] {
    for (const auto& b : host->panel()->buttons()) {
      if (b.line == "accept") return b.highlight;
    }
    return false;
  };
  EXPECT_TRUE(acceptLit());
  const auto lines = host->panel()->StateLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.starts_with("Window open: ") && l.ends_with(" s left, press Accept");
  }));
  auto accept = host->panel()->ButtonCenter("accept", host->layout());
  ASSERT_TRUE(accept);
  Click(host->DrawableToWindow(*accept));
  ASSERT_TRUE(host.RunUntil("Rx: AUTHENTICATION_STATUS04 01", 5));
  EXPECT_FALSE(acceptLit()) << "the window closed with the accept";
  // "Doda is connected!" and its OK button, which leads home.
  host.RunUntilHolds([&] { return ButtonLabelled("OK") != nullptr; }, 1);
  engine::Node* ok = ButtonLabelled("OK");
  ASSERT_NE(ok, nullptr);
  for (int i = 0; i < 30; ++i) host->Step();
  Click(host->WindowPointOf(*ok));

  engine::Node* home = host->engine().Find("Canvas/Home/Main");
  ASSERT_NE(home, nullptr);
  host.RunUntilHolds([&] { return home->activeInHierarchy(); }, 10);
  if (!home->activeInHierarchy()) Save("desktop-after-pairing.png");
  ASSERT_TRUE(home->activeInHierarchy()) << "the home screen follows pairing";
  // The pairing screen slides away.
  host.RunFor(2);
  EXPECT_GT(Colours(), 30u) << "home screen";
  Save("desktop-home.png");
  ExpectButtonsInPlace("home screen");
  std::set<std::string> paths;
  for (auto [node, image] : Buttons()) paths.insert(node->path());
  for (const char* want : {"Canvas/Home/Main/ButtonMakeMeSay", "Canvas/Home/Main/ButtonMakeMeDo",
                           "Canvas/Home/Main/ButtonMore", "Canvas/Home/Main/ButtonSettings"}) {
    EXPECT_TRUE(paths.count(want)) << want;
  }

  Click(host->WindowPointOf(*host->engine().Find("Canvas/Home/Main/ButtonSettings")));
  engine::Node* settings = host->engine().Find("Canvas/Settings");
  ASSERT_NE(settings, nullptr);
  host.RunFor(1.5);
  ASSERT_TRUE(settings->activeInHierarchy()) << "the settings button leads to the settings screen";
  EXPECT_GT(Colours(), 30u) << "settings screen";
  Save("desktop-settings.png");
  ExpectButtonsInPlace("settings screen");

  // The privacy notice's "read it online" asks the age gate first.
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  ASSERT_NE(privacy, nullptr);
  privacy->OpenPolicyUrl();
  host.RunFor(1);
  EXPECT_GT(Colours(), 30u) << "age gate";
  Save("desktop-age-gate.png");
  // Its own buttons are drawn where they are (the settings screen's lie under its frame).
  int gateButtons = 0;
  for (auto [node, image] : Buttons()) {
    if (node->path().find("AgeVerification/") == std::string::npos) continue;
    ++gateButtons;
    auto [inside, outside] = Changes(*node, *image);
    EXPECT_GT(inside, 50) << node->path() << " is not drawn in its rectangle";
    EXPECT_EQ(outside, 0) << node->path() << " is drawn outside its rectangle";
  }
  EXPECT_EQ(gateButtons, 2) << "done and cancel";
}

// The Make Me Do carousel as the window shows it: after the automatic slide (3 s) and after a
// swipe, the banner is drawn back in its place, whole, with the new panel's label under it,
// and the incoming copy is gone.
TEST_F(DesktopScreensTest, TheMakeMeDoCarouselComesBackInPlaceAfterEachSlide) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app asks the toy to pair";
  auto accept = host->panel()->ButtonCenter("accept", host->layout());
  ASSERT_TRUE(accept);
  Click(host->DrawableToWindow(*accept));
  ASSERT_TRUE(host.RunUntil("Rx: AUTHENTICATION_STATUS04 01", 5));
  host.RunUntilHolds([&] { return ButtonLabelled("OK") != nullptr; }, 1);
  engine::Node* ok = ButtonLabelled("OK");
  ASSERT_NE(ok, nullptr);
  for (int i = 0; i < 30; ++i) host->Step();
  Click(host->WindowPointOf(*ok));
  engine::Node* home = host->engine().Find("Canvas/Home/Main");
  ASSERT_NE(home, nullptr);
  host.RunUntilHolds([&] { return home->activeInHierarchy(); }, 10);
  host.RunFor(2);
  engine::Node* button = host->engine().Find("Canvas/Home/Main/ButtonMakeMeDo");
  ASSERT_NE(button, nullptr);
  Click(host->WindowPointOf(*button));

  engine::Node* carousel = host->engine().Find("Canvas/MakeMeDo/PremadeRot");
  engine::Node* banner = host->engine().Find("Canvas/MakeMeDo/PremadeRot/Banner");
  ASSERT_NE(carousel, nullptr);
  ASSERT_NE(banner, nullptr);
  // Shown at once with the first panel; the automatic slide follows 3 s later.
  host.RunFor(0.3);
  ASSERT_TRUE(banner->activeInHierarchy());
  auto* label = banner->GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  const Vector2 place = banner->rect().anchoredPosition;
  const std::string first = label->plainText();

  auto expectInPlace = [&](const char* when, const std::string& before) {
    EXPECT_FLOAT_EQ(banner->rect().anchoredPosition.x, place.x) << when;
    EXPECT_FLOAT_EQ(banner->rect().anchoredPosition.y, place.y) << when;
    EXPECT_NE(label->plainText(), before) << when << ": the next panel's label";
    EXPECT_FALSE(label->plainText().empty()) << when;
    engine::Node* incoming = host->engine().Find("Canvas/MakeMeDo/PremadeRot/Image_Scroll");
    ASSERT_NE(incoming, nullptr);
    EXPECT_FALSE(incoming->activeSelf()) << when;
    auto [inside, outside] = Changes(*banner, *banner->GetComponent<engine::Image>());
    EXPECT_GT(inside, 5000) << when << ": the banner is drawn in its rectangle";
    EXPECT_EQ(outside, 0) << when << ": and nowhere else";
    auto [labelInside, labelOutside] = TextChanges(*label);
    EXPECT_GT(labelInside, 50) << when << ": the label is drawn";
    EXPECT_EQ(labelOutside, 0) << when;
  };

  host.RunFor(3.6);
  Save("desktop-makemedo-slide.png");
  expectInPlace("after the automatic slide", first);

  // A swipe to the left across the banner: press, move 120 points, release.
  const std::string second = label->plainText();
  Vector2 from = host->WindowPointOf(*banner);
  Mouse(SDL_MOUSEBUTTONDOWN, from);
  host.RunFor(0.05);
  for (int step = 1; step <= 4; ++step) {
    Mouse(SDL_MOUSEMOTION, {from.x - 30.0f * static_cast<float>(step), from.y});
    host.RunFor(0.03);
  }
  Mouse(SDL_MOUSEBUTTONUP, {from.x - 120, from.y});
  host.RunFor(0.8);
  Save("desktop-makemedo-swipe.png");
  expectInPlace("after a swipe", second);
}

// The custom prank's detail screen: its picture keeps inside its own rounded frame (nothing of
// it is drawn in the corners the frame rounds off), and the arm switch says what it does.
TEST_F(DesktopScreensTest, ThePrankDetailPictureKeepsItsRoundedCornersAndTheSwitchIsLabelled) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app is up";
  UIManager::instance()->GotoSubMenu(SubMenus::MakeMeDo);
  host.RunFor(1);
  auto* makeMeDo = dynamic_cast<UIMakeMeDo*>(UIManager::instance()->GetSubMenu(SubMenus::MakeMeDo));
  ASSERT_TRUE(makeMeDo && makeMeDo->buttonCustom);
  makeMeDo->buttonCustom->onClick.Invoke();
  host.RunFor(1);
  auto* detail = dynamic_cast<UIPrankDetail*>(UIManager::instance()->GetSubMenu(SubMenus::PrankDetail));
  ASSERT_TRUE(detail && detail->node().activeInHierarchy() && detail->imagePreview && detail->toggleActive);
  Save("desktop-prank-detail.png");
  ExpectButtonsInPlace("prank detail");

  // The pictures are 320-unit cards with 30-unit rounded corners, 4 units in from their edges;
  // every prank's pictures in turn, as the screen shows them.
  engine::Image& picture = *detail->imagePreview;
  const engine::Sprite* shownSprite = picture.sprite();
  engine::Vector3 c[4];
  engine::RectTransform::GetWorldCorners(picture.node(), c);
  Vector2 a = host->layout().ScreenToDrawable({c[1].x, c[1].y});
  Vector2 b = host->layout().ScreenToDrawable({c[3].x, c[3].y});
  const float unit = (b.x - a.x) / 320, radius = 30 * unit, inset = 4 * unit;
  for (const char* prank : {"Bathroom", "Bed", "Captive", "Custom", "Fridge"}) {
    for (int n = 1; n <= 3; ++n) {
      const std::string name = fmt::format("Pranks/{}Preview{}", prank, n);
      SCOPED_TRACE(name);
      auto sprite = engine::Resources::Load<engine::Sprite>(name);
      ASSERT_TRUE(sprite.ok());
      picture.SetSprite(*sprite);
      host.RunFor(0.05);
      SDL_Surface* shown = host->Capture();
      engine::Color keep = picture.color();
      picture.SetAlpha(0);
      SDL_Surface* hidden = host->Capture();
      picture.SetColor(keep);
      int cornerPixels = 0, changedInCorners = 0;
      for (int y = static_cast<int>(a.y); y <= static_cast<int>(b.y); ++y) {
        for (int x = static_cast<int>(a.x); x <= static_cast<int>(b.x); ++x) {
          bool corner = (x < a.x + inset + radius || x > b.x - inset - radius) &&
                        (y < a.y + inset + radius || y > b.y - inset - radius);
          if (!corner) continue;
          float cx = std::clamp(static_cast<float>(x), a.x + inset + radius, b.x - inset - radius);
          float cy = std::clamp(static_cast<float>(y), a.y + inset + radius, b.y - inset - radius);
          if (std::hypot(x - cx, y - cy) < radius + 6 * unit) continue;  // the card and its frame's stroke
          ++cornerPixels;
          Vector2 p(static_cast<float>(x), static_cast<float>(y));
          SDL_Color u = DesktopTestHost::PixelAt(shown, p), v = DesktopTestHost::PixelAt(hidden, p);
          // A level or two is the edge's smoothing; a corner poking out is a colour of its own.
          changedInCorners += std::abs(u.r - v.r) + std::abs(u.g - v.g) + std::abs(u.b - v.b) > 12;
        }
      }
      SDL_FreeSurface(shown);
      SDL_FreeSurface(hidden);
      EXPECT_GT(cornerPixels, 100);
      EXPECT_EQ(changedInCorners, 0) << "of " << cornerPixels << " pixels outside the picture's rounded corners";
    }
  }
  picture.SetSprite(shownSprite);

  auto* label = detail->toggleActive->node().parent()->Find("LabelActive");
  ASSERT_NE(label, nullptr) << "the arm switch's label";
  auto* text = label->GetComponent<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->plainText().empty());
  auto [inside, outside] = TextChanges(*text);
  EXPECT_GT(inside, 50) << "the label is drawn";
  EXPECT_EQ(outside, 0) << "within its rectangle";
}

// The page of a toy that went away: its message keeps a margin inside its card.
TEST_F(DesktopScreensTest, TheDisconnectMessageKeepsInsideItsCard) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app is up";
  auto* pairing = dynamic_cast<UIBLESettings*>(UIManager::instance()->GetSubMenu(SubMenus::BLESettings));
  ASSERT_NE(pairing, nullptr);
  pairing->ToyDisconnected();
  host.RunFor(1);
  Save("desktop-disconnected.png");
  engine::Node* card = pairing->node().Find("ToyDisconnect/Card");
  ASSERT_TRUE(card && card->activeInHierarchy());
  auto* message = card->Find("Message") ? card->Find("Message")->GetComponent<engine::Text>() : nullptr;
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->plainText().empty());
  // The card's frame is 40 units wide: the lines keep 40 more clear of it.
  engine::Vector3 c[4];
  engine::RectTransform::GetWorldCorners(*card, c);
  const float unit = (host->layout().ScreenToDrawable({c[3].x, c[3].y}).x -
                      host->layout().ScreenToDrawable({c[1].x, c[1].y}).x) / 960;
  engine::Color keep = message->color();
  auto [inside, outside] =
      ChangesWhenHidden(*card, -80 * unit, [&](bool hidden) { hidden ? message->SetAlpha(0) : message->SetColor(keep); });
  EXPECT_GT(inside, 500) << "the message is drawn";
  EXPECT_EQ(outside, 0) << "pixels of the message within 80 units of the card's edges";
}

// The More screen and the screens it leads to, and the toy debug screen, each switched to
// through the screen manager once the app is up: none is blank and their buttons are drawn
// where their rectangles are.
TEST_F(DesktopScreensTest, TheMoreScreensAndTheDebugScreen) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app is up";
  const std::pair<SubMenus, const char*> screens[] = {
      {SubMenus::More, "desktop-more.png"},         {SubMenus::DoNotPress, "desktop-donotpress.png"},
      {SubMenus::Activites, "desktop-fling.png"},   {SubMenus::KissingTime, "desktop-kissingtime.png"},
      {SubMenus::Alarm, "desktop-alarm.png"},       {SubMenus::Debug, "desktop-debug.png"}};
  for (auto [slot, file] : screens) {
    SCOPED_TRACE(file);
    UIManager::instance()->GotoSubMenu(slot);
    host.RunFor(1);
    EXPECT_GT(Colours(), 30u);
    Save(file);
    ExpectButtonsInPlace(file);
  }
  // The alarm's clock while the alarm is on: it rocks and its hands turn.
  auto* alarm = dynamic_cast<UIAlarm*>(UIManager::instance()->GetSubMenu(SubMenus::Alarm));
  ASSERT_NE(alarm, nullptr);
  UIManager::instance()->GotoSubMenu(SubMenus::Alarm);
  alarm->animatorClock->SetEnabled(true);
  engine::Node* minuteHand = alarm->node().Find("Clock/HandMinute");
  ASSERT_NE(minuteHand, nullptr);
  const float before = minuteHand->rect().localEulerAngles.z;
  host.RunFor(0.7);
  EXPECT_NE(minuteHand->rect().localEulerAngles.z, before);
  Save("desktop-alarm-on.png");
  alarm->animatorClock->SetEnabled(false);
  // The debug screen's other panels.
  auto* debug = dynamic_cast<UIDebug*>(UIManager::instance()->GetSubMenu(SubMenus::Debug));
  ASSERT_NE(debug, nullptr);
  UIManager::instance()->GotoSubMenu(SubMenus::Debug);
  host.RunFor(0.5);
  for (auto [category, file] : {std::pair{UIDebug::DebugCats::Mode, "desktop-debug-mode.png"},
                                std::pair{UIDebug::DebugCats::Lines, "desktop-debug-lines.png"}}) {
    SCOPED_TRACE(file);
    debug->OnToggleChange(category);
    for (int i = 0; i < 5; ++i) host->Step();
    Save(file);
    ExpectButtonsInPlace(file);
  }
}

// The alarm wheels draw the value on show at its text's own colour: nothing of the wheel (its
// highlight band) is drawn over it.
TEST_F(DesktopScreensTest, TheAlarmWheelsDrawTheValueOnShowAtFullStrength) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app is up";
  auto* alarm = dynamic_cast<UIAlarm*>(UIManager::instance()->GetSubMenu(SubMenus::Alarm));
  ASSERT_NE(alarm, nullptr);
  UIManager::instance()->GotoSubMenu(SubMenus::Alarm);
  host.RunFor(1);
  SDL_Surface* shot = host->Capture();
  for (UIAlarm::Wheel* wheel : {alarm->wheelHour.get(), alarm->wheelMin.get(), alarm->wheelAMPM.get()}) {
    ASSERT_NE(wheel, nullptr);
    SCOPED_TRACE(wheel->node().name());
    engine::Node* entry = wheel->contentObject->Find(std::to_string(wheel->GetShownIndex()));
    ASSERT_NE(entry, nullptr);
    auto* text = entry->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    // The darkest pixel of the middle of the entry's rectangle (away from the band's outline)
    // is the ink of its glyphs.
    engine::Vector3 c[4];
    engine::RectTransform::GetWorldCorners(*entry, c);
    Vector2 a = host->layout().ScreenToDrawable({c[1].x, c[1].y});
    Vector2 b = host->layout().ScreenToDrawable({c[3].x, c[3].y});
    const Vector2 inset((b.x - a.x) * 0.2f, (b.y - a.y) * 0.2f);
    int darkest = 3 * 255;
    SDL_Color ink{};
    for (float y = a.y + inset.y; y <= b.y - inset.y; y += 1) {
      for (float x = a.x + inset.x; x <= b.x - inset.x; x += 1) {
        SDL_Color p = DesktopTestHost::PixelAt(shot, {x, y});
        if (p.r + p.g + p.b < darkest) {
          darkest = p.r + p.g + p.b;
          ink = p;
        }
      }
    }
    const engine::Color want = text->color();
    EXPECT_NEAR(ink.r, want.r * 255, 12);
    EXPECT_NEAR(ink.g, want.g * 255, 12);
    EXPECT_NEAR(ink.b, want.b * 255, 12);
  }
  SDL_FreeSurface(shot);
}

// A mouse flick in the window flies the fling game's pie as a finger's would on a phone of the
// canvas's width: a quarter of the phone's height in 0.2 s (480 canvas units) gives about 1220,
// whatever the window's scale.
TEST_F(DesktopScreensTest, AMouseFlickFliesTheFlingItem) {
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app is up";
  auto* game = dynamic_cast<UIMoreActivity*>(UIManager::instance()->GetSubMenu(SubMenus::Activites));
  ASSERT_NE(game, nullptr);
  UIManager::instance()->GotoSubMenu(SubMenus::Activites);
  host.RunFor(0.5);
  game->ChooseFling(0);
  host.RunFor(0.8);
  FlingItem& pie = *game->flingItems[0];
  ASSERT_FALSE(pie.isFlinging());
  const Vector2 from = host->WindowPointOf(pie.node());
  // Window points per canvas unit, from the head at the top (577 units above the resting pie).
  engine::Node* target = game->node().Find("Target");
  ASSERT_NE(target, nullptr);
  const float perUnit = (from.y - host->WindowPointOf(*target).y) / (440.0f - FlingItem::flingStart);
  const float up = 480 * perUnit;
  // One motion a frame for 12 frames of 1/60 s: 0.2 s.
  Mouse(SDL_MOUSEBUTTONDOWN, from);
  host->Step();
  for (int step = 1; step <= 12; ++step) {
    Mouse(SDL_MOUSEMOTION, {from.x, from.y - up * static_cast<float>(step) / 12});
    host->Step();
  }
  Mouse(SDL_MOUSEBUTTONUP, {from.x, from.y - up});
  host->Step();
  host->Step();
  EXPECT_TRUE(pie.isFlinging());
  EXPECT_NEAR(pie.velocity(), 1220.0f, 60.0f);
  Save("desktop-fling-flight.png");
}

}  // namespace

// A message dialog has no empty title bar and its card follows its text: a short message makes
// a small card, a long one a taller card, the text and the button stay inside it.
TEST_F(DesktopScreensTest, MessageDialogsAreSizedToTheirText) {
  ASSERT_TRUE(host.RunUntil("PAIR STATE:", 20));
  ASSERT_TRUE(UIManager::HasInstance());
  engine::Node* frame = host->engine().Find("Canvas/DialogMessage/Frame");
  ASSERT_NE(frame, nullptr);
  const auto show = [&](const std::string& text) {
    UIManager::instance()->ShowDialogMessage(text, "OK", nullptr);
    for (int i = 0; i < 20; ++i) host->Step();
    return frame->rect().sizeDelta.y;
  };
  const float small = show("Turn on Bluetooth");
  Save("desktop-dialog-short.png");
  std::string longText;
  for (int i = 0; i < 4; ++i) longText += "Doda needs a few things before it can talk to this phone. ";
  const float tall = show(longText);
  Save("desktop-dialog-long.png");
  EXPECT_LT(small, 600) << "a one-line message";
  EXPECT_GT(tall, small + 200) << "several lines grow the card";
  const engine::Rect card = frame->rect().RectIn(engine::Rect(0, 0, 1080, 1920));
  for (const char* part : {"TextMessage", "ButtonOK"}) {
    const engine::Node* child = frame->Find(part);
    ASSERT_NE(child, nullptr) << part;
    // Rectangles are relative to the card's centre.
    const engine::Rect r = child->rect().RectIn(engine::Rect(-card.width / 2, -card.height / 2, card.width, card.height));
    EXPECT_GE(r.y, -card.height / 2) << part;
    EXPECT_LE(r.y + r.height, card.height / 2) << part;
  }
}
