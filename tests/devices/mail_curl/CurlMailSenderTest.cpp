/*
 * Sends real mails through CurlMailSender to an SMTP server process on this machine and checks
 * what arrives and what is logged. A logged exception goes through ExceptionHandlingService to the
 * sender registered in engine::Devices, which holds it as pending until engine frames carry the
 * transfer on. Each ending, good or bad, shows as a completion line in the log, and that is what
 * the tests wait for. The last test needs neither server nor engine: it compares the formatted
 * message text alone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "devices/mail_curl/CurlMailSender.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "korvane/exception_handling/ExceptionHandlingService.h"
#include "tests/devices/mail_curl/LocalSmtpServer.h"
#include "tests/korvane/core/LogLines.h"

namespace {

using Korvane::Core::ExceptionHandling::ExceptionHandlingService;
using smtp_test::kPassword;
using smtp_test::kUser;
using smtp_test::SmtpServer;
using smtp_test::TestCA;

// Registers its sender as the mail device for the length of one test and lets the engine's frames
// drive it. The SetUp with parameters is an ordinary helper that a test calls itself; it does not
// override GoogleTest's SetUp().
class CurlMailSenderTest : public ::testing::Test {
 protected:
  CurlMailSenderTest() {
    sender.InstallPump(engine);
    engine::Devices::SetMail(&sender);
  }
  // The destructor's body runs before the members are destroyed, so the device pointer is cleared
  // while the sender still exists and never dangles.
  ~CurlMailSenderTest() override { engine::Devices::SetMail(nullptr); }

  // A mailer set up for the local server; trusting the test authority unless told otherwise.
  void SetUp(ExceptionHandlingService& mailer, int port, bool trustTestCA = true) {
    mailer.SetupEmail(kUser, "dev@doda.test", "localhost", kPassword, port);
    if (trustTestCA) mailer.SetCaFile((TestCA::Get().dir / "ca.pem").string());
    mailer.Init(true);
  }

  // Runs frames (real time passing) until the completion line is logged or 30 s have passed.
  bool RunUntilCompleted() {
    // The steady clock is not moved by changes of the system time, so the limit stays 30 seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      engine.RunFrame();
      // Counts whatever the log already holds, so a test that waits more than once must clear the
      // log in between, or this returns true after the first frame.
      if (log.Count("Email Send Completed") > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  engine::Engine engine;
  devices::CurlMailSender sender;
  LogLines log;
};

TEST_F(CurlMailSenderTest, AnExceptionLineArrivesAsOneMailOverStartTls) {
  ASSERT_TRUE(TestCA::Get().ok) << "openssl could not make the test authority";
  SmtpServer server("localhost");
  ASSERT_GT(server.port(), 0) << "the SMTP server did not start (needs python3-aiosmtpd for /usr/bin/python3)";
  ExceptionHandlingService mailer;
  SetUp(mailer, server.port());

  engine::Debug::LogException("Null reference in UIPrankDetail.RefreshUI", "at UIPrankDetail.RefreshUI()\nat UIBase.Show()");
  // The log call returned before anything was sent: the transfer waits for the frame loop.
  EXPECT_EQ(sender.pending(), 1u);
  ASSERT_TRUE(RunUntilCompleted());

  auto mails = server.mails();
  ASSERT_EQ(mails.size(), 1u) << server.log();
  const std::string& mail = mails[0];
  // The server stores the envelope addresses as lines of their own ahead of the message; these end
  // in a bare line feed, the message's own lines in CRLF.
  EXPECT_NE(mail.find("MAIL FROM: app@doda.test\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("RCPT TO: dev@doda.test\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\r\nSubject: Exception Log:Mortwick's Doda\r\n"), std::string::npos) << mail;
  // The stack was logged with bare line feeds and must arrive with CRLF, right after the blank
  // line that ends the headers.
  EXPECT_NE(mail.find("\r\n\r\nOutput:\r\nNull reference in UIPrankDetail.RefreshUI\r\n\r\nStack:\r\n"
                      "at UIPrankDetail.RefreshUI()\r\nat UIBase.Show()\r\n"),
            std::string::npos)
      << mail;
  EXPECT_EQ(log.Count("Email Send Completed"), 1);
  // The login was needed for this mail, but the password must not turn up in any log line.
  for (const auto& line : log.lines) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(CurlMailSenderTest, OtherLogLinesSendNothing) {
  ExceptionHandlingService mailer;
  // No server is started for this port: nothing may be queued, so nothing should ever connect.
  SetUp(mailer, 25);
  engine::Debug::LogWarning("a warning");
  engine::Debug::LogError("an error");
  engine::Debug::Write(engine::LogType::Assert, "an assertion");
  engine::Debug::Log("a line");
  // An exception is queued inside the log call itself, so a wrongly accepted line would already
  // show here, before any frame has run.
  EXPECT_EQ(sender.pending(), 0u);
  engine.RunFrames(3);
  EXPECT_EQ(log.Count("Email Send Completed"), 0);
}

// Servers the mail must not reach, and settings that cannot work: each ends with the completion
// line, receives nothing, and the line before it says what to mend.
TEST_F(CurlMailSenderTest, UnsafeServersReceiveNothingAndTheLogSaysWhy) {
  ASSERT_TRUE(TestCA::Get().ok);
  struct Case {
    const char* what;
    std::string certificate;  // empty: no STARTTLS offered
    bool trustTestCA;
    const char* password;
    bool serverUp;
    const char* reason;
  };
  const Case cases[] = {
      {"a server without STARTTLS", "", true, kPassword, true, "offers no STARTTLS"},
      {"a certificate for another host", "other.example", true, kPassword, true, "certificate is not trusted"},
      {"a certificate from an authority the phone does not trust", "localhost", false, kPassword, true,
       "certificate is not trusted"},
      {"no server at the port", "localhost", true, kPassword, false, "cannot be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the completion line of the case before would end the wait at once.
    log.Clear();
    auto server = std::make_unique<SmtpServer>(c.certificate);
    ASSERT_GT(server->port(), 0);
    const int port = server->port();
    // Starting a server and stopping it again yields a port number that was just in use and now
    // has no listener of ours.
    if (!c.serverUp) server.reset();
    ExceptionHandlingService mailer;
    SetUp(mailer, port, c.trustTestCA);
    if (std::string(c.password) != kPassword) mailer.SetupEmail(kUser, "dev@doda.test", "localhost", c.password, port);
    engine::Debug::LogException("boom", "at Main()");
    ASSERT_TRUE(RunUntilCompleted());
    if (server) {
      EXPECT_TRUE(server->mails().empty());
    }
    ASSERT_GE(log.lines.size(), 2u);
    // The completion line comes last and the reason directly before it; with two lines logged,
    // that is index 0.
    const std::string& why = log.lines[log.lines.size() - 2];
    EXPECT_NE(why.find("Exception mail to localhost:" + std::to_string(port) + " not sent: "), std::string::npos) << why;
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(log.lines.back(), "Email Send Completed");
    for (const auto& line : log.lines) EXPECT_EQ(line.find(c.password), std::string::npos) << line;
    mailer.Disable();
  }
}

// The date is passed in, so the whole text can be compared exactly. The body mixes both line
// endings: a bare "\n" becomes CRLF, while the "\r\n" after "line" stays as it is and does not
// turn into "\r\r\n".
TEST(CurlMailSenderFormat, HeadersThenBodyWithCrlfLines) {
  engine::MailMessage m{"a@x.test", "b@y.test", "Exception Log:Doda", "Output:\nline\r\n\nStack:\n"};
  EXPECT_EQ(devices::CurlMailSender::Format(m, "Fri, 25 Dec 2026 05:00:00 +0000"),
            "Date: Fri, 25 Dec 2026 05:00:00 +0000\r\nFrom: <a@x.test>\r\nTo: <b@y.test>\r\n"
            "Subject: Exception Log:Doda\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\nOutput:\r\nline\r\n\r\nStack:\r\n");
}

}  // namespace
