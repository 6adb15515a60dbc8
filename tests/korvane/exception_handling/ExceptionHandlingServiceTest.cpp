#include "korvane/exception_handling/ExceptionHandlingService.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessMailSender.h"
#include "tests/korvane/core/LogLines.h"

using Korvane::Core::ExceptionHandling::ExceptionHandlingService;

namespace {

class ExceptionHandlingServiceTest : public ::testing::Test {
 protected:
  ExceptionHandlingServiceTest() {
    engine::Devices::SetMail(&mail);
    mailer.SetupEmail("app@doda.test", "dev@doda.test", "smtp.doda.test", "s3cret", 587);
    mailer.SetCaFile("/etc/doda/ca.pem");
  }
  ~ExceptionHandlingServiceTest() override { engine::Devices::SetMail(nullptr); }

  // Declared before the mailer, so it is destroyed after it.
  engine::HeadlessMailSender mail;
  ExceptionHandlingService mailer;
  LogLines log;
};

TEST_F(ExceptionHandlingServiceTest, EachExceptionLineIsMailedWithItsStackAndOtherTypesAreNot) {
  mailer.Init(true);
  for (auto type : {engine::LogType::Error, engine::LogType::Assert, engine::LogType::Warning, engine::LogType::Log}) {
    engine::Debug::Write(type, "not mailed", "at X()");
  }
  EXPECT_TRUE(mail.sent().empty());
  engine::Debug::LogException("Index out of range", "at A()\nat B()");
  engine::Debug::LogException("second", "");
  auto sent = mail.sent();
  ASSERT_EQ(sent.size(), 2u) << "no batching";
  EXPECT_EQ(sent[0].message.from, "app@doda.test");
  EXPECT_EQ(sent[0].message.to, "dev@doda.test");
  EXPECT_EQ(sent[0].message.subject, "Exception Log:Mortwick's Doda");
  EXPECT_EQ(sent[0].message.body, "Output:\nIndex out of range\n\nStack:\nat A()\nat B()");
  EXPECT_EQ(sent[0].server.host, "smtp.doda.test");
  EXPECT_EQ(sent[0].server.port, 587);
  // The sender's address doubles as the login name.
  EXPECT_EQ(sent[0].server.user, "app@doda.test");
  EXPECT_EQ(sent[0].server.password, "s3cret");
  EXPECT_EQ(sent[0].server.caFile, "/etc/doda/ca.pem");

  EXPECT_EQ(log.Count("Email Send Completed"), 0) << "the send completes later, not inside the log call";
  mail.SetResult(engine::MailResult::Failed);
  mail.Complete();
  EXPECT_EQ(log.Count("Email Send Completed"), 2) << "delivered or not";
  // Checked after the sends have failed, so the completion lines are searched too.
  for (const auto& line : log.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// An exception a component throws reaches the mail with where it came from: the mail's stack is
// never empty.
TEST_F(ExceptionHandlingServiceTest, AThrownExceptionIsMailedWithWhereItCameFrom) {
  struct Thrower : engine::Component {
    std::string_view TypeName() const override { return "UIPrankDetail"; }
    void Update() override { throw std::out_of_range("prank index 7"); }
  };
  engine::Engine engine;
  engine.CreateNode("Canvas")->CreateChild("PrankDetail")->AddComponent<Thrower>();
  mailer.Init(true);
  engine.RunFrame();
  auto sent = mail.sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message.body.rfind("Output:\nException in UIPrankDetail.Update: prank index 7\n\nStack:\n"
                                       "in UIPrankDetail.Update on node Canvas/PrankDetail\n",
                                       0),
            0u)
      << sent[0].message.body;
}

TEST_F(ExceptionHandlingServiceTest, SilentUntilInitWhenOffAndAfterDisable) {
  engine::Debug::LogException("before Init");
  mailer.Init(false);
  engine::Debug::LogException("flag off");
  EXPECT_TRUE(mail.sent().empty());
  // Turning the flag on takes effect at once, with no second Init().
  mailer.SetEmailEnabled(true);
  engine::Debug::LogException("on");
  EXPECT_EQ(mail.sent().size(), 1u);
  // Disable() stops the mailing without clearing the flag, so IsEmailEnabled() alone does not tell
  // whether exceptions are being mailed.
  mailer.Disable();
  EXPECT_TRUE(mailer.IsEmailEnabled()) << "Disable keeps the flag";
  engine::Debug::LogException("after Disable");
  EXPECT_EQ(mail.sent().size(), 1u);
}

}  // namespace
