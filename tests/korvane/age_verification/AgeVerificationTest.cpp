#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "engine/platform/SystemInfo.h"
#include "game/AppComposition.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "engine/ui/PointerEventData.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/eula/EULAUIService.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "korvane/utils/MonthNames.h"
#include "tests/korvane/application/KorvaneLayerFixture.h"

using Korvane::Core::AgeVerification::AgeVerifcationUIService;
using Korvane::Core::AgeVerification::IAgeVerificationUIService;
using Korvane::Core::AgeVerification::UIAgeVerification;
using Korvane::Core::AgeVerification::UIParentalControlWheel;

namespace {

// The app's age gate from its real prefab, registered by the started platform layer, on a
// phone whose clock reads `now` (15 June 2025 unless a test sets it).
class AgeVerificationTest : public KorvaneLayerFixture {
 protected:
  // The types, asset root, locale and browser are all set before Initialize starts the layer, so
  // nothing it does can meet the machine's own settings.
  AgeVerificationTest() {
    // The prefab's texts name their localisation keys and its wheels their dial sounds.
    AppComposition::RegisterTypes();
    const char* source = std::getenv("DODA_SOURCE_DIR");
    // Without the variable the assets are looked for under the current folder.
    engine::Resources::SetRoot(std::filesystem::path(source ? source : ".") / "assets");
    engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "en-US");
    engine::Devices::SetUrlOpener(&browser);
    app().Initialize();
    // The cast gives null when the service is not registered. The first test checks this, and the
    // others use gate directly.
    gate = dynamic_cast<AgeVerifcationUIService*>(registry().GetService<IAgeVerificationUIService>());
  }
  // Undoes the settings shared by the whole process so that they do not reach the next test. The
  // opener has to be withdrawn here because browser is a member and is destroyed right after this
  // body.
  ~AgeVerificationTest() override {
    engine::Devices::SetUrlOpener(nullptr);
    engine::SystemInfo::ClearOverrides();
    engine::Resources::Clear();
  }

  // Shows the gate and runs its first frame.
  UIAgeVerification& Open(bool fromStoredBirthday = false) {
    gate->ShowUI(fromStoredBirthday);
    engine.RunFrame();
    // Throws instead of using ASSERT, which works only in functions that return nothing, while
    // this one returns a reference.
    if (!gate->screen()) throw std::runtime_error("the age gate's screen was not made");
    return *gate->screen();
  }
  // Puts a wheel on an entry and lets go of it, so that it comes to rest there.
  void Rest(UIParentalControlWheel& wheel, int index) {
    // Selecting alone does not count as letting go. The pointer-up event does, and the 0.8 seconds
    // that follow give the wheel time to settle and the day wheel time to be adjusted.
    wheel.Select(index);
    engine::PointerEventData up;
    wheel.OnPointerUp(up);
    engine.RunFor(0.8);
  }
  // Reads the text of one wheel entry. Entries are child nodes named after their index, so they
  // are looked up by name and not by position, and inactive ones are passed over. A wheel without
  // content, or an index not on show, gives "?".
  static std::string Entry(const UIParentalControlWheel& wheel, int index) {
    const engine::Node* content = wheel.contentObject.get();
    for (std::size_t i = 0; content && i < content->childCount(); ++i) {
      const engine::Node* child = content->child(i);
      if (child->activeSelf() && child->name() == std::to_string(index)) {
        return child->GetComponent<engine::Text>()->text();
      }
    }
    return "?";
  }
  std::string Shown(const UIParentalControlWheel& wheel) const { return Entry(wheel, wheel.GetShownIndex()); }

  engine::HeadlessUrlOpener browser;
  engine::Engine engine;
  AgeVerifcationUIService* gate = nullptr;
};

TEST_F(AgeVerificationTest, RegisteredByTheLayerAndFilledWithYearsMonthsAndTheDaysOfTheMonth) {
  ASSERT_NE(gate, nullptr) << "registered under \"ageVerification\"";
  EXPECT_EQ(AgeVerifcationUIService::ServiceId(), "ageVerification");
  UIAgeVerification& screen = Open();
  EXPECT_TRUE(screen.node().activeInHierarchy());
  // 1905 to 2045 inclusive is 141 entries. An index is the year less 1905, so 2025 is entry 120.
  ASSERT_EQ(screen.uiWheelYear->NumEntries(), 141);
  EXPECT_EQ(Entry(*screen.uiWheelYear, 0), "1905");
  EXPECT_EQ(Entry(*screen.uiWheelYear, 120), "2025");
  EXPECT_EQ(Entry(*screen.uiWheelYear, 140), "2045");
  ASSERT_EQ(screen.uiWheelMonth->NumEntries(), 12);
  EXPECT_EQ(Entry(*screen.uiWheelMonth, 0), "January");
  EXPECT_EQ(Entry(*screen.uiWheelMonth, 11), "December");
  EXPECT_EQ(screen.uiWheelDay->NumEntries(), 30) << "June";
  EXPECT_FALSE(screen.textAgeWarning->node().activeSelf());
  EXPECT_EQ(Shown(*screen.uiWheelYear) + " " + Shown(*screen.uiWheelMonth) + " " + Shown(*screen.uiWheelDay),
            "2025 June 15") << "starts from today";

  // The day wheel held June's 30 entries, so setting the 31st also has to lengthen it. 2010 less
  // 1905 is 105.
  screen.SetDate(At(2010, 3, 31));
  EXPECT_EQ(screen.uiWheelYear->GetShownIndex(), 105);
  EXPECT_EQ(screen.uiWheelDay->NumEntries(), 31);
  EXPECT_EQ(screen.GetBirthDay(), At(2010, 3, 31));
}

TEST_F(AgeVerificationTest, MonthNamesFollowThePhonesLocale) {
  struct Case {
    const char* locale;
    const char* january;
    const char* december;
  };
  // Covers '-' and '_' as separators, a script tag in place of a country, and a language alone.
  // Greek and the empty locale fall back to English names.
  for (Case c : {Case{"fr-FR", "janvier", "décembre"}, Case{"de_DE", "Januar", "Dezember"},
                 Case{"pt-BR", "janeiro", "dezembro"}, Case{"zh-Hant", "一月", "十二月"}, Case{"no", "januar", "desember"},
                 Case{"el-GR", "January", "December"}, Case{"", "January", "December"}}) {
    SCOPED_TRACE(c.locale);
    auto names = Korvane::Utils::MonthNames::ForLocale(c.locale);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names.front(), c.january);
    EXPECT_EQ(names.back(), c.december);
  }
  // Replaces the en-US of the constructor and has to come before Open, which fills the wheel.
  // Entry 4 is May.
  engine::SystemInfo::Override(engine::DeviceInfoField::Locale, "it-IT");
  EXPECT_EQ(Entry(*Open().uiWheelMonth, 4), "maggio");
}

TEST_F(AgeVerificationTest, TitleAndWarningComeFromThePhonesLanguage) {
  LocalizationLanguage german;
  german.name = "GER";
  german.strings[LocalizationKeys::ID_AgeGateTitle] = "Bitte gib dein Geburtsdatum ein";
  german.strings[LocalizationKeys::ID_AgeGateWarning] = "Leider bist du noch nicht alt genug.";
  engine::Node* localization = engine.CreateNode("LocalizationManager");
  // Inactive while the component is added, so the language list is already filled when the node
  // becomes active.
  localization->SetActive(false);
  localization->AddComponent<LocalizationManager>()->languages.push_back(&german);
  localization->SetActive(true);

  UIAgeVerification& screen = Open();
  // The warning is hidden on a fresh screen, so it is switched on and given a frame before its
  // text is read.
  screen.textAgeWarning->node().SetActive(true);
  engine.RunFrame();
  const engine::Node* title = screen.node().FindByName("TextTitle");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<engine::Text>()->text(), "Bitte gib dein Geburtsdatum ein");
  EXPECT_EQ(screen.textAgeWarning->text(), "Leider bist du noch nicht alt genug.");
}

// February has 29 days in a leap year and 28 otherwise; the day wheel follows the year and
// month wheels when they come to rest, keeping the day where it can and the month's last day
// where it cannot.
TEST_F(AgeVerificationTest, DayWheelFollowsMonthAndYearWithLeapYears) {
  UIAgeVerification& screen = Open();
  UIParentalControlWheel& year = *screen.uiWheelYear;
  UIParentalControlWheel& month = *screen.uiWheelMonth;
  UIParentalControlWheel& day = *screen.uiWheelDay;
  Rest(year, 2024 - 1905);
  Rest(month, 1);
  EXPECT_EQ(day.NumEntries(), 29) << "February 2024";
  // Entries count from 0, so this is the 29th, a day that only a leap year's February has.
  day.Select(28);
  struct Step {
    UIParentalControlWheel* wheel;
    int index;
    int days;
    const char* shown;
  };
  // The steps build on one another. Once 2025 has pushed the day from 29 to 28 it stays at 28,
  // even when 2000 offers 29 days again: the earlier choice is not remembered.
  const std::vector<Step> steps = {
      {&year, 2025 - 1905, 28, "28"},  // a common year: the 29th goes, the 28th shows
      {&year, 2000 - 1905, 29, "28"},  // 2000 is a leap year (every 400 years)
      {&year, 1999 - 1905, 28, "28"},
      {&month, 3, 30, "28"},  // April
      {&month, 4, 31, "28"},  // May: a 30-day month to a 31-day month
  };
  for (const Step& s : steps) {
    // Built before the wheel moves, so a failure shows the month and year the step started from.
    SCOPED_TRACE(std::string(Shown(year)) + " " + Shown(month) + " -> " + std::to_string(s.index));
    Rest(*s.wheel, s.index);
    EXPECT_EQ(day.NumEntries(), s.days);
    EXPECT_EQ(Shown(day), s.shown);
  }
  // Entry 30 is the 31st, possible because the last step left the month at May. September has 30
  // days, so the day must drop to the 30th.
  Rest(day, 30);
  Rest(month, 8);  // September
  EXPECT_EQ(day.NumEntries(), 30);
  EXPECT_EQ(Shown(day), "30");
  EXPECT_EQ(screen.GetBirthDay(), At(1999, 9, 30));
}

// The mouse wheel turns a wheel a row per notch (a touchpad's halves add up) and lets it rest
// there: a month turned on refills the days as a hand's turn does.
TEST_F(AgeVerificationTest, TheMouseWheelTurnsAWheelARowPerNotch) {
  UIAgeVerification& screen = Open();
  UIParentalControlWheel& month = *screen.uiWheelMonth;
  UIParentalControlWheel& day = *screen.uiWheelDay;
  Rest(*screen.uiWheelYear, 2024 - 1905);
  Rest(month, 0);
  Rest(day, 9);
  auto turn = [&](UIParentalControlWheel& wheel, float notches) {
    engine::PointerEventData d;
    d.scrollNotches = notches;
    wheel.OnScroll(d);
    engine.RunFrame();
  };
  turn(month, 1);
  EXPECT_EQ(Shown(month), Entry(month, 1));
  EXPECT_EQ(day.NumEntries(), 29) << "February 2024";
  turn(month, 0.5f);
  EXPECT_EQ(Shown(month), Entry(month, 1)) << "half a notch turns nothing yet";
  turn(month, 0.5f);
  EXPECT_EQ(Shown(month), Entry(month, 2));
  EXPECT_EQ(day.NumEntries(), 31) << "March";
  turn(day, -3);
  EXPECT_EQ(Shown(day), "7");
  turn(day, -100);
  EXPECT_EQ(Shown(day), day.loopValues ? Entry(day, ((6 - 100) % 31 + 31) % 31) : "1");
  EXPECT_EQ(screen.GetBirthDay().Month(), 3);
}

// Age counts calendar years: on 1 January 2025 a birthday in December 2007 is 18.
TEST_F(AgeVerificationTest, DoneAcceptsByCalendarYearAndStoresTheBirthday) {
  now = At(2025, 1, 1, 9);
  gate->SetMinimumAge(18);
  int done = 0;
  gate->SetOnDoneCallback([&] { ++done; });
  UIAgeVerification& screen = Open();

  screen.SetDate(At(2026, 2, 1));
  gate->OnDoneClick();
  EXPECT_TRUE(screen.textAgeWarning->node().activeSelf()) << "age -1";
  EXPECT_TRUE(screen.node().activeSelf()) << "the gate stays";
  screen.SetDate(At(2008, 1, 1));
  screen.buttonDone->onClick.Invoke();
  EXPECT_EQ(done, 0) << "17";
  EXPECT_FALSE(prefs.HasKey("APP_DATA_BDAY"));

  screen.SetDate(At(2007, 12, 31));
  screen.buttonDone->onClick.Invoke();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(screen.node().activeSelf());
  EXPECT_EQ(app().GetUserBirthDay(), At(2007, 12, 31));
  EXPECT_EQ(app().GetUserAge(), 18);
  EXPECT_EQ(log.Count("Setting user age to 18"), 1);
  EXPECT_TRUE(screen.textAgeWarning->node().activeSelf()) << "the warning stays while this request lasts";

  // Shown again from the stored birthday: a new request, before the user entered anything.
  gate->ShowUI(true);
  EXPECT_EQ(screen.GetBirthDay(), At(2007, 12, 31));
  EXPECT_FALSE(screen.textAgeWarning->node().activeSelf()) << "a new request starts without the old warning";
}

TEST_F(AgeVerificationTest, CancelHidesAndStoresNothing) {
  int cancelled = 0;
  // The two callbacks add different amounts, so the total tells which ran: 1 for the later alone,
  // 10 for the earlier alone and 11 for both.
  gate->SetOnCancelCallback([&] { cancelled += 10; });
  gate->SetOnCancelCallback([&] { ++cancelled; });
  // Asks for the stored birthday when none has been stored, to reach the fallback to today.
  UIAgeVerification& screen = Open(true);
  EXPECT_EQ(screen.GetBirthDay(), At(2025, 6, 15)) << "no birthday stored: today";
  screen.SetDate(At(1980, 5, 5));
  screen.buttonCancel->onClick.Invoke();
  EXPECT_EQ(cancelled, 1) << "the later cancel callback replaced the earlier";
  EXPECT_FALSE(screen.node().activeSelf());
  EXPECT_FALSE(prefs.HasKey("APP_DATA_BDAY"));
}

// "Read it online": the privacy service asks the gate for an adult first, and opens the page
// once per request.
TEST_F(AgeVerificationTest, PrivacyPolicyPageOpensBehindTheGate) {
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      registry().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  ASSERT_NE(privacy, nullptr);
  privacy->SetPolicy("", "", "https://example.org/notice", true);
  privacy->OpenPolicyUrl();
  engine.RunFrame();
  ASSERT_NE(gate->screen(), nullptr);
  // The test sets no minimum itself, so the 18 comes from the request for the policy page.
  EXPECT_EQ(gate->minimumAge(), 18);
  EXPECT_TRUE(gate->screen()->node().activeInHierarchy());
  gate->screen()->SetDate(At(1990, 1, 1));
  gate->OnDoneClick();
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/notice"});
  // The second request puts the wheels back to today, so the first Done gives 2025 - 2025 = 0 and
  // is refused. The page count stays at 1 until an adult date is set.
  privacy->OpenPolicyUrl();
  gate->OnDoneClick();
  EXPECT_EQ(browser.opened().size(), 1u) << "the gate starts from today: age 0";
  gate->screen()->SetDate(At(1990, 1, 1));
  gate->OnDoneClick();
  // A count above 2 would mean that the first request's action was still attached and had run
  // again.
  EXPECT_EQ(browser.opened().size(), 2u) << "one page per request";
}

// One gate serves both legal pages: a cancelled request opens nothing later, and only the page
// of the request the gate answers opens.
TEST_F(AgeVerificationTest, ACancelledRequestStaysCancelled) {
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      registry().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  auto* eula = dynamic_cast<Korvane::Core::EULA::EULAUIService*>(registry().GetService<Korvane::Core::EULA::IEULAUIService>());
  ASSERT_TRUE(privacy && eula);
  privacy->SetPolicy("", "", "https://example.org/privacy", true);
  eula->SetPolicy("", "", "https://example.org/licence", true);

  privacy->OpenPolicyUrl();
  engine.RunFrame();
  gate->screen()->buttonCancel->onClick.Invoke();
  eula->OpenPolicyUrl();
  gate->screen()->SetDate(At(1990, 1, 1));
  gate->screen()->buttonDone->onClick.Invoke();
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/licence"});

  // A cancel on its own, then an adult: nothing opens without a request.
  privacy->OpenPolicyUrl();
  gate->screen()->buttonCancel->onClick.Invoke();
  gate->ShowUI(false);
  gate->screen()->SetDate(At(1990, 1, 1));
  gate->OnDoneClick();
  EXPECT_EQ(browser.opened().size(), 1u);
}

TEST_F(AgeVerificationTest, MissingWheelsAreReported) {
  engine::Node* node = engine.CreateNode("Gate");
  // Added to a bare node instead of loaded from the prefab, so its year, month and day wheels are
  // all unset.
  auto* screen = node->AddComponent<UIAgeVerification>();
  screen->showMonthNames = false;
  screen->Show(false);
  // One message for each of the three wheels. Showing the screen must carry on past them and still
  // finish its setup.
  EXPECT_EQ(log.Count("Missing UIParentalControlWheel oblect"), 3);
  EXPECT_TRUE(screen->hasBeenInit);
}

}  // namespace
