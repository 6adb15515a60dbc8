/*
 * Checks a headless web view that recognises one form of bridge script and gives its answers on
 * the engine's next frame. The first test feeds scripts straight to the static parser. The second
 * follows one view from creation through loads, a script and a followed link to its destruction.
 */
#include "engine/devices/HeadlessWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"

namespace {

TEST(HeadlessWebViewTest, BridgeScriptsSendTheirMessage) {
  struct Case {
    const char* script;
    bool bridge;
    const char* message;
  };
  // An accepted script is Doda.call with terms joined by plus signs, each a quoted literal or
  // navigator.userAgent. In the second row 'a', 'b', the agent "UA" and 'c' join to "abUAc", and
  // the outer spaces are ignored.
  const std::vector<Case> cases = {
      {"Doda.call('ua=' + navigator.userAgent)", true, "ua=UA"},
      {"  Doda.call('a'+'b' + navigator.userAgent + 'c');  ", true, "abUAc"},
      {"Doda.call('')", true, ""},
      {"Doda.call(navigator.userAgent)", true, "UA"},
      {"Doda.call('unclosed)", false, ""},
      {"Doda.call('a' 'b')", false, ""},
      {"Doda.call(document.title)", false, ""},
      {"Doda.call('a' +)", false, ""},
      {"alert('x')", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string message;
    EXPECT_EQ(engine::HeadlessWebView::BridgeMessage(c.script, "UA", message), c.bridge);
    // An empty message is valid, so the returned flag alone tells it from a refusal. The message
    // is not compared for refused scripts.
    if (c.bridge) {
      EXPECT_EQ(message, c.message);
    }
  }
}

// Answers come at the next frame, as a real view's do, and a view destroyed meanwhile answers nothing.
TEST(HeadlessWebViewTest, CallbacksArriveAtTheNextFrameAndNotAfterTheViewIsGone) {
  engine::Engine engine;
  engine::HeadlessWebViews views;
  engine::HeadlessUrlOpener browser;
  engine::Devices::SetUrlOpener(&browser);
  std::vector<std::string> heard;
  // Builds a callback that puts a label before the text, so one list shows both which callback ran
  // and in what order.
  auto record = [&](const char* what) { return [&heard, what](const std::string& t) { heard.push_back(what + t); }; };
  auto view = views.Create();
  ASSERT_EQ(views.views().size(), 1u);
  view->Init({record("message:"), record("error:"), record("loaded:")}, true, "");
  view->LoadHTML("<p>hi</p>", "");
  view->LoadURL("https://example.org/");
  view->EvaluateJS("Doda.call('ua=' + navigator.userAgent)");
  EXPECT_TRUE(heard.empty());
  engine.RunFrame();
  // One frame delivers all three answers in the order of the calls; HTML loaded with an empty base
  // reports about:blank.
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded:about:blank", "loaded:https://example.org/",
                                             std::string("message:ua=") + engine::HeadlessWebView::kUserAgent}));
  views.views().front()->FollowLink("https://example.org/more");
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/more"}) << "links leave the view";

  heard.clear();
  view->LoadHTML("<p>again</p>", "");
  // The view goes away with a load still unanswered; the next frame must drop that answer.
  view.reset();
  EXPECT_TRUE(views.views().empty());
  engine.RunFrame();
  EXPECT_TRUE(heard.empty());
  engine::Devices::SetUrlOpener(nullptr);
}

}  // namespace
