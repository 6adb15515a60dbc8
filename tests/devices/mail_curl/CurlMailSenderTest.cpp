#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/mail_curl/CurlMailSender.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "korvane/exception_handling/ExceptionHandlingService.h"
#include "tests/korvane/core/LogLines.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Korvane::Core::ExceptionHandling::ExceptionHandlingService;

constexpr const char* kUser = "app@doda.test";
constexpr const char* kPassword = "s3cret-pw";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test certificate authority with two server certificates signed by it: one for
// "localhost" and one for another host. Made once per test program with openssl.
class TestCA {
 public:
  static const TestCA& Get() {
    static TestCA ca;
    return ca;
  }
  fs::path dir;
  bool ok = false;

 private:
  TestCA() {
    std::string pattern = (fs::path(::testing::TempDir()) / "doda-ca-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir = pattern;
    std::string script = "cd '" + dir.string() +
                         "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                         "-subj '/CN=Doda Test CA' 2>/dev/null";
    for (const char* name : {"localhost", "other.example"}) {
      std::string n(name);
      script += " && openssl req -newkey rsa:2048 -nodes -keyout " + n + ".key -out " + n + ".csr -subj '/CN=" + n +
                "' 2>/dev/null && printf 'subjectAltName=DNS:" + n + "\\nbasicConstraints=CA:FALSE\\n' > " + n +
                ".ext && openssl x509 -req -in " + n + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " + n +
                ".pem -days 2 -extfile " + n + ".ext 2>/dev/null";
    }
    ok = std::system(script.c_str()) == 0;
  }
};

// The local SMTP server (smtp-server.py beside this file) in a process of its own.
class SmtpServer {
 public:
  // certName: the certificate it serves with STARTTLS ("localhost", "other.example"), or empty
  // for a server that offers no STARTTLS.
  explicit SmtpServer(const std::string& certName) {
    std::string pattern = (fs::path(::testing::TempDir()) / "doda-smtp-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir_ = pattern;
    fs::create_directories(dir_ / "out");
    const fs::path script = fs::path(__FILE__).parent_path() / "smtp-server.py";
    std::vector<std::string> args = {"/usr/bin/python3", script.string(), (dir_ / "port").string(),
                                     (dir_ / "out").string(), kUser, kPassword};
    if (certName.empty()) {
      args.push_back("--plain");
    } else {
      const fs::path ca = TestCA::Get().dir;
      args.insert(args.end(), {"--cert", (ca / (certName + ".pem")).string(), (ca / (certName + ".key")).string()});
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server's own log (refused handshakes and the like) goes to a file, shown on failure.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logFile = (dir_ / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && pid_ > 0 && !fs::exists(dir_ / "port"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fs::exists(dir_ / "port")) port_ = std::stoi(ReadFile(dir_ / "port"));
  }
  ~SmtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int port() const { return port_; }
  std::string log() const { return ReadFile(dir_ / "server.log"); }
  // The mails received so far, as the server stored them.
  std::vector<std::string> mails() const {
    std::vector<std::string> out;
    for (int i = 1; fs::exists(dir_ / "out" / ("mail-" + std::to_string(i) + ".eml")); ++i) {
      out.push_back(ReadFile(dir_ / "out" / ("mail-" + std::to_string(i) + ".eml")));
    }
    return out;
  }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
};

class CurlMailSenderTest : public ::testing::Test {
 protected:
  CurlMailSenderTest() {
    sender.InstallPump(engine);
    engine::Devices::SetMail(&sender);
  }
  ~CurlMailSenderTest() override { engine::Devices::SetMail(nullptr); }

  // A mailer set up for the local server; trusting the test authority unless told otherwise.
  void SetUp(ExceptionHandlingService& mailer, int port, bool trustTestCA = true) {
    mailer.SetupEmail(kUser, "dev@doda.test", "localhost", kPassword, port);
    if (trustTestCA) mailer.SetCaFile((TestCA::Get().dir / "ca.pem").string());
    mailer.Init(true);
  }

  // Runs frames (real time passing) until the completion line is logged or 30 s have passed.
  bool RunUntilCompleted() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      engine.RunFrame();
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
  EXPECT_NE(mail.find("MAIL FROM: app@doda.test\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("RCPT TO: dev@doda.test\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\r\nSubject: Exception Log:Mortwick's Doda\r\n"), std::string::npos) << mail;
  EXPECT_NE(mail.find("\r\n\r\nOutput:\r\nNull reference in UIPrankDetail.RefreshUI\r\n\r\nStack:\r\n"
                      "at UIPrankDetail.RefreshUI()\r\nat UIBase.Show()\r\n"),
            std::string::npos)
      << mail;
  EXPECT_EQ(log.Count("Email Send Completed"), 1);
  for (const auto& line : log.lines) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(CurlMailSenderTest, OtherLogLinesSendNothing) {
  ExceptionHandlingService mailer;
  SetUp(mailer, 25);
  engine::Debug::LogWarning("a warning");
  engine::Debug::LogError("an error");
  engine::Debug::Write(engine::LogType::Assert, "an assertion");
  engine::Debug::Log("a line");
  EXPECT_EQ(sender.pending(), 0u);
  engine.RunFrames(3);
  EXPECT_EQ(log.Count("Email Send Completed"), 0);
}

// Servers the mail must not reach: each still ends with the completion line, and receives nothing.
TEST_F(CurlMailSenderTest, UnsafeServersReceiveNothing) {
  ASSERT_TRUE(TestCA::Get().ok);
  struct Case {
    const char* what;
    std::string certificate;  // empty: no STARTTLS offered
    bool trustTestCA;
  };
  const Case cases[] = {
      {"a server without STARTTLS", "", true},
      {"a certificate for another host", "other.example", true},
      {"a certificate from an authority the phone does not trust", "localhost", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    SmtpServer server(c.certificate);
    ASSERT_GT(server.port(), 0);
    ExceptionHandlingService mailer;
    SetUp(mailer, server.port(), c.trustTestCA);
    engine::Debug::LogException("boom", "at Main()");
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_TRUE(server.mails().empty());
    mailer.Disable();
  }
}

TEST(CurlMailSenderFormat, HeadersThenBodyWithCrlfLines) {
  engine::MailMessage m{"a@x.test", "b@y.test", "Exception Log:Doda", "Output:\nline\r\n\nStack:\n"};
  EXPECT_EQ(devices::CurlMailSender::Format(m, "Fri, 25 Dec 2026 05:00:00 +0000"),
            "Date: Fri, 25 Dec 2026 05:00:00 +0000\r\nFrom: <a@x.test>\r\nTo: <b@y.test>\r\n"
            "Subject: Exception Log:Doda\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\nOutput:\r\nline\r\n\r\nStack:\r\n");
}

}  // namespace
