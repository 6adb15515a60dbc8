/*
 * Runs the shop screen inside the launched app, with recorders in place of the browser, the
 * analytics backend and the web views, so that tests can check what the app asked of them. The
 * purchase tests go from the shop button through the confirm dialog to either the browser or a
 * message dialog. The checkout tests drive ShopCheckoutWebView directly and step single frames,
 * because its web view is made and its callbacks arrive on frames, not inside the calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "engine/devices/HeadlessWebView.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/shop/ShopCheckoutWebView.h"
#include "game/ui/shop/UIShopButton.h"
#include "korvane/core/AppAddresses.h"
#include "korvane/analytics/AppCenterAnalytics.h"
#include "korvane/analytics/HeadlessAnalytics.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The shop screen of the real main scene, with the browser, analytics and web views recorded.
class ShopTest : public MainSceneFixture {
 protected:
  // The recorders are installed before Launch(), so the app finds them in place from its first
  // frame.
  void SetUp() override {
    MainSceneFixture::SetUp();
    engine::Devices::SetUrlOpener(&browser);
    engine::Devices::SetWebViews(&views);
    AppCenterAnalytics::SetBackend(&analytics);
    Launch();
    ui()->GotoSubMenu(SubMenus::Shop);
    engine->RunFor(0.5);
    shop = &Screen(SubMenus::Shop).node();
  }
  // The reverse of SetUp(): the fixture's own teardown runs while the recorders are still
  // installed, and only then are the global pointers cleared. They must not stay set, since the
  // recorders are members and die with this test.
  void TearDown() override {
    MainSceneFixture::TearDown();
    AppCenterAnalytics::SetBackend(nullptr);
    engine::Devices::SetWebViews(nullptr);
    engine::Devices::SetUrlOpener(nullptr);
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (auto& e : analytics.events()) names.push_back(e.name);
    return names;
  }

  engine::HeadlessUrlOpener browser;
  engine::HeadlessWebViews views;
  Korvane::Core::Analytics::HeadlessAnalytics analytics;
  engine::Node* shop = nullptr;
};

TEST_F(ShopTest, BuyAsksBeforeLeavingTheApp) {
  auto* buy = shop->GetComponentInChildren<UIShopButton>();
  ASSERT_NE(buy, nullptr);
  auto* leave = static_cast<UIDialogConfirm*>(ui()->GetSubMenu(SubMenus::DialogConfirmLeaveApp));
  // Launching and opening the shop may already have recorded events, so later checks count from
  // here and not from zero.
  const std::size_t before = analytics.events().size();

  buy->buttonShop->onClick.Invoke();
  EXPECT_TRUE(Visible(SubMenus::DialogConfirmLeaveApp));
  EXPECT_EQ(leave->textMessage->text(), LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_LeaveAppMsg));
  leave->buttonNo->onClick.Invoke();
  engine->RunFor(0.5);
  EXPECT_TRUE(browser.opened().empty()) << "declined: the app stays";
  EXPECT_EQ(analytics.events().size(), before);

  // The deployment's product page.
  Korvane::Core::AppAddresses::Current().productPage = "https://toys.test/doda";
  buy->buttonShop->onClick.Invoke();
  leave->buttonYes->onClick.Invoke();
  // Current() is shared by the whole process, so the default is put back for other tests. Doing it
  // straight after the click works because the address has been used by the time Invoke() returns.
  Korvane::Core::AppAddresses::Current() = Korvane::Core::AppAddresses{};
  // Exactly one entry after two presses: the declined one left nothing behind.
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://toys.test/doda"});
  ASSERT_EQ(analytics.events().size(), before + 1);
  EXPECT_EQ(analytics.events().back().name, "Product Purchase Pressed");
}

// The built-in placeholder is no page: it is not opened, and the user is told in words.
TEST_F(ShopTest, AProductPageThatIsNotSetUpIsSaidNotOpened) {
  auto* buy = shop->GetComponentInChildren<UIShopButton>();
  ASSERT_NE(buy, nullptr);
  auto* leave = static_cast<UIDialogConfirm*>(ui()->GetSubMenu(SubMenus::DialogConfirmLeaveApp));
  buy->buttonShop->onClick.Invoke();
  engine->RunFor(0.5);
  leave->buttonYes->onClick.Invoke();
  engine->RunFor(0.5);
  EXPECT_TRUE(browser.opened().empty());
  EXPECT_TRUE(Visible(SubMenus::DialogMessage));
  std::string want = LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_AddressNotSetUp);
  // Builds the expected sentence the way the app fills it in: the 6 characters of "$VALUE" give
  // way to the default address.
  want.replace(want.find("$VALUE"), 6, std::string(Korvane::Core::AppAddresses::DEFAULT_PRODUCT_PAGE));
  auto* message = ui()->GetSubMenu(SubMenus::DialogMessage);
  std::vector<engine::Text*> texts;
  message->node().GetComponentsInChildren(texts, true);
  bool shown = false;
  // The dialog's texts are all searched, and one of them has to equal the full sentence;
  // containing it is not enough.
  for (auto* t : texts) shown = shown || t->text() == want;
  EXPECT_TRUE(shown) << want;
}

// A link given before the checkout's first frame is only kept; the first frame makes the web
// view below the header, hidden, and loads it; back closes the checkout.
TEST_F(ShopTest, CheckoutLoadsTheLinkGivenBeforeItsFirstFrame) {
  // The checkout starts out inactive, as checked below, so the search is told to include such
  // nodes.
  auto* checkout = shop->GetComponentInChildren<ShopCheckoutWebView>(true);
  ASSERT_NE(checkout, nullptr);
  EXPECT_FALSE(checkout->node().activeSelf());
  checkout->ShowLink("https://example.org/cart");
  EXPECT_TRUE(checkout->node().activeSelf());
  EXPECT_EQ(checkout->webView(), nullptr);
  EXPECT_EQ(checkout->link(), "https://example.org/cart");
  engine->RunFrame();
  ASSERT_EQ(views.views().size(), 1u);
  // The reference remains usable to the end of the test, even after back has closed the checkout,
  // as the recorder keeps the view.
  engine::HeadlessWebView& view = *views.views().front();
  EXPECT_EQ(view.loads(), std::vector<std::string>{"https://example.org/cart"});
  EXPECT_FALSE(view.visibility());
  EXPECT_EQ(view.margins().top, 220);
  // Loading starts on the first frame, and its loaded callback is looked for after one more.
  engine->RunFrame();
  EXPECT_NE(std::find(log.begin(), log.end(), "CallOnLoaded[https://example.org/cart]"), log.end());

  checkout->Show();
  EXPECT_TRUE(view.visibility());
  checkout->ShowHTML("<p>Thanks</p>");
  // The recorder marks markup with "html:", which tells it apart from an address in the same list.
  EXPECT_EQ(view.loads().back(), "html:<p>Thanks</p>");
  checkout->buttonBack->onClick.Invoke();
  EXPECT_FALSE(checkout->node().activeSelf());
  EXPECT_FALSE(view.visibility());
}

// A shop address that cannot load is replaced by a page that says so, in the user's language,
// with the address (its markup shown as text).
TEST_F(ShopTest, AnAddressThatCannotLoadShowsAPageSayingSo) {
  auto* checkout = shop->GetComponentInChildren<ShopCheckoutWebView>(true);
  ASSERT_NE(checkout, nullptr);
  checkout->ShowLink("https://shop.invalid/cart?a=1&b=<2>");
  engine->RunFrame();
  ASSERT_EQ(views.views().size(), 1u);
  engine::HeadlessWebView& view = *views.views().front();
  // Plays the part of the network: the view reports this error, and the checkout gets a frame to
  // answer it.
  view.FailLoad("Could not resolve host: shop.invalid");
  engine->RunFrame();
  // The first load is the link itself, the second the page that replaces it.
  ASSERT_EQ(view.loads().size(), 2u);
  const std::string& page = view.loads().back();
  EXPECT_TRUE(page.starts_with("html:")) << page;
  EXPECT_NE(page.find(LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_PageUnavailable)), std::string::npos)
      << page;
  // The address must be escaped before it goes into the page: "&" becomes "&amp;" and "<2>"
  // becomes "&lt;2&gt;". Unescaped, "<2>" would be read as markup and not as part of the address.
  EXPECT_NE(page.find("https://shop.invalid/cart?a=1&amp;b=&lt;2&gt;"), std::string::npos) << page;
  EXPECT_NE(std::find(log.begin(), log.end(), "CallOnError[Could not resolve host: shop.invalid]"), log.end());
}

}  // namespace
