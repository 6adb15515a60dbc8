/*
 * Loads the mail plugin through PluginMailSender and checks both outcomes: a usable sender from
 * the build tree, and an orderly failure when the searched folder is empty. In the failing case
 * Send just takes the request, and the following Poll calls the handler.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devices/mail_curl/MailPluginApi.h"
#include "devices/mail_curl/client/PluginMailSender.h"
#include "tests/devices/system/TempDir.h"

namespace {

using devices::PluginLibrary;
using devices::PluginMailSender;

TEST(PluginMailSenderTest, ThePluginLoadsFromTheBuildTree) {
  PluginMailSender::Loaded loaded = PluginMailSender::Load(PluginLibrary::SearchPath());
  ASSERT_EQ(loaded.status, PluginLibrary::Status::Loaded) << loaded.error;
  ASSERT_NE(loaded.api, nullptr);
  auto sender = loaded.api->newSender();
  ASSERT_NE(sender, nullptr);
  // Polling a sender that was given no mail has to be harmless.
  loaded.api->poll(*sender);
}

// Without the plugin a send fails with the reason, reported by the next poll and not from
// inside Send; the sender keeps answering every later send the same way.
TEST(PluginMailSenderTest, WithoutThePluginEachSendEndsFailedAtTheNextPoll) {
  TempDir empty;
  // Static, so the lambda below can name it without a capture and return a reference to it.
  static PluginMailSender::Loaded missing;
  missing = PluginMailSender::Load({empty.path()});
  ASSERT_EQ(missing.status, PluginLibrary::Status::NotFound);
  PluginMailSender sender([]() -> const PluginMailSender::Loaded& { return missing; });

  engine::MailServer server;
  server.host = "localhost";
  engine::MailMessage message;
  message.to = "dev@doda.test";
  for (int i = 0; i < 2; ++i) {
    std::optional<engine::MailResult> result;
    std::string detail;
    // The handler refers to locals of this round, so it has to run before the round ends; the Poll
    // below sees to that.
    sender.Send(server, message, [&](engine::MailResult r, const std::string& d) {
      result = r;
      detail = d;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(sender.busy()) << "a host at rest polls until the ending is reported";
    sender.Poll();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(sender.busy());
    EXPECT_EQ(*result, engine::MailResult::Failed);
    EXPECT_NE(detail.find(std::string(devices::MailPluginApi::kFileName) + " not found"), std::string::npos) << detail;
  }
}

}  // namespace
