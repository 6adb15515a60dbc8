/*
 * Runs the headless app with different exception-mail.json files and checks whether an exception
 * handling service gets registered and whether a logged exception arrives as a mail. A test writes
 * the settings first and then calls Start, since the app reads them while starting. Results are
 * read from the service registry, the captured log and a local SMTP server.
 */
#include "hosts/headless/ExceptionMailOption.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "hosts/headless/HeadlessApp.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/exception_handling/ExceptionHandlingService.h"
#include "tests/devices/mail_curl/LocalSmtpServer.h"
#include "tests/devices/system/TempDir.h"
#include "tests/korvane/core/LogLines.h"

using Korvane::Core::KorvaneApplication;
using Korvane::Core::ServiceRegistry;
using Korvane::Core::ExceptionHandling::IExceptionHandlingService;

namespace {

// The headless app as a developer runs it with a mail settings file in its data folder.
class ExceptionMailOptionTest : public ::testing::Test {
 protected:
  // Application and registry are process-wide singletons. Without a reset on both sides, a service
  // registered by one test could still be found by the next.
  ExceptionMailOptionTest() {
    KorvaneApplication::ResetInstanceForTests();
    ServiceRegistry::ResetInstanceForTests();
  }
  ~ExceptionMailOptionTest() override {
    KorvaneApplication::ResetInstanceForTests();
    ServiceRegistry::ResetInstanceForTests();
  }

  // Writes the settings file, readable by its owner only as a file with a password must be.
  void WriteSettings(const std::string& json) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // permissions are replaced.
    std::ofstream(dir.path() / "exception-mail.json") << json;
    std::filesystem::permissions(dir.path() / "exception-mail.json",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // An app without scenes, started the way its first frame starts it.
  std::unique_ptr<HeadlessApp> Start() {
    HeadlessOptions o;
    o.headless = true;
    o.toy = HeadlessOptions::ToyKind::None;
    o.dataDir = dir.path();
    o.noAssets = true;
    std::string error;
    auto app = std::make_unique<HeadlessApp>(o, nullptr, error);
    EXPECT_EQ(error, "");
    // Called directly because no frame has run yet that would do it.
    KorvaneApplication::instance().Initialize();
    return app;
  }

  TempDir dir;
  LogLines log;
};

TEST_F(ExceptionMailOptionTest, ASettingsFileThatTurnsItOnMailsExceptionsThroughTheLocalServer) {
  ASSERT_TRUE(smtp_test::TestCA::Get().ok);
  // The server has to exist before the settings are written, because they carry its port.
  smtp_test::SmtpServer server("localhost");
  ASSERT_GT(server.port(), 0);
  WriteSettings(R"({"enabled": true, "sender": "app@doda.test", "receiver": "dev@doda.test", "host": "localhost",
                    "port": )" + std::to_string(server.port()) + R"(, "password": "s3cret-pw", "caFile": ")" +
                (smtp_test::TestCA::Get().dir / "ca.pem").string() + R"("})");
  auto app = Start();
  ASSERT_NE(ServiceRegistry::instance().GetService<IExceptionHandlingService>(), nullptr);

  // Logged ahead of the exception to show that a warning sends nothing: the server must end up
  // with exactly one mail.
  engine::Debug::LogWarning("only a warning");
  engine::Debug::LogException("Boom in a frame", "at Frame()");
  // The limit is real time, as the mail travels over a real socket. Frames keep running so that
  // the completion can reach the log; after 30 s the assertion below fails.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (log.Count("Email Send Completed") == 0 && std::chrono::steady_clock::now() < until) {
    app->engine().RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(log.Count("Email Send Completed"), 1);
  auto mails = server.mails();
  ASSERT_EQ(mails.size(), 1u) << server.log();
  EXPECT_NE(mails[0].find("Output:\r\nBoom in a frame\r\n\r\nStack:\r\nat Frame()"), std::string::npos) << mails[0];
  // The password from the settings must not turn up in any captured log line.
  for (const auto& line : log.lines) EXPECT_EQ(line.find("s3cret-pw"), std::string::npos) << line;
}

TEST_F(ExceptionMailOptionTest, WithoutAFileThatTurnsItOnThereIsNoMailer) {
  struct Case {
    const char* what;
    const char* json;  // nullptr: no file
    const char* warning;
  };
  const Case cases[] = {
      {"no file", nullptr, nullptr},
      {"off", R"({"enabled": false, "sender": "a@x.test"})", nullptr},
      {"on without a host", R"({"enabled": true, "sender": "a@x.test", "receiver": "b@x.test"})",
       "Exception mail stays off: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's constructor runs once for the whole loop, so each case has to drop the
    // singletons left by the one before.
    KorvaneApplication::ResetInstanceForTests();
    ServiceRegistry::ResetInstanceForTests();
    std::filesystem::remove(dir.path() / "exception-mail.json");
    if (c.json) WriteSettings(c.json);
    // Cleared before Start so that the warnings looked at belong to this case.
    log.Clear();
    auto app = Start();
    EXPECT_EQ(ServiceRegistry::instance().GetService<IExceptionHandlingService>(), nullptr);
    auto warnings = log.OfType(engine::LogType::Warning);
    bool warned = false;
    // The null check comes first, so cases without an expected warning never reach starts_with,
    // and unrelated warnings do not count.
    for (const auto& w : warnings) warned |= c.warning && w.starts_with(c.warning);
    EXPECT_EQ(warned, c.warning != nullptr);
  }
}

}  // namespace
