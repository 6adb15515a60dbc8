/*
 * Loads exception mail settings from small JSON files and checks which are accepted. Load() has
 * three outcomes here: settings with an empty error, no settings with an error text, and, when
 * there is no file, no settings with an empty error, so a caller has to look at both. A file that
 * holds a password is also judged by its permissions.
 */
#include "korvane/exception_handling/ExceptionMailSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/engine/assets/AssetFolder.h"

using Korvane::Core::ExceptionHandling::ExceptionMailSettings;

namespace {

TEST(ExceptionMailSettingsTest, ReadsTheFileAndRefusesBadOnes) {
  struct Case {
    const char* what;
    const char* json;       // nullptr: no file
    bool loaded;
    bool enabled;
    const char* errorHas;   // part of the error, or "" for none
    // Read and write for the owner alone unless a case says otherwise, so the permission check
    // does not interfere with the other cases.
    std::filesystem::perms mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  };
  // Missing or bad fields are reported by their JSON path, such as "/port" for 70000, which is
  // above the highest port number, 65535. The last two cases show that read access for others is
  // refused when the file holds a password and accepted when it does not.
  const Case cases[] = {
      {"no file", nullptr, false, false, ""},
      {"on", R"({"enabled": true, "sender": "a@x.test", "receiver": "b@x.test", "host": "smtp.x.test",
                 "port": 587, "password": "pw", "caFile": "/tmp/ca.pem"})",
       true, true, ""},
      {"off needs nothing else", R"({"enabled": false})", true, false, ""},
      {"on without a host", R"({"enabled": true, "sender": "a@x.test", "receiver": "b@x.test"})", false, false,
       "/host"},
      {"a port out of range", R"({"enabled": true, "sender": "a", "receiver": "b", "host": "h", "port": 70000})",
       false, false, "/port"},
      {"enabled not a flag", R"({"enabled": "yes"})", false, false, "/enabled"},
      {"not JSON", "{enabled", false, false, "exception-mail.json"},
      {"a password others can read",
       R"({"enabled": true, "sender": "a", "receiver": "b", "host": "h", "password": "pw"})", false, false,
       "others can read it", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                 std::filesystem::perms::group_read | std::filesystem::perms::others_read},
      {"no password, readable by others", R"({"enabled": true, "sender": "a", "receiver": "b", "host": "h"})",
       true, true, "", std::filesystem::perms::owner_read | std::filesystem::perms::others_read},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so none of them sees another's file.
    AssetFolder folder;
    if (c.json) {
      folder.Write(ExceptionMailSettings::FILE_NAME, c.json);
      // Set explicitly, because the mode of a newly written file depends on the process's umask.
      std::filesystem::permissions(folder.root() / ExceptionMailSettings::FILE_NAME, c.mode);
    }
    std::string error;
    auto settings = ExceptionMailSettings::Load(folder.root() / ExceptionMailSettings::FILE_NAME, error);
    EXPECT_EQ(settings.has_value(), c.loaded) << error;
    if (settings) {
      EXPECT_EQ(settings->enabled, c.enabled);
    }
    // An empty expectation is compared exactly, since searching for "" would succeed in any error
    // text.
    if (*c.errorHas) {
      EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

TEST(ExceptionMailSettingsTest, DefaultsAndADescriptionWithoutThePassword) {
  AssetFolder folder;
  folder.Write(ExceptionMailSettings::FILE_NAME,
               R"({"enabled": true, "sender": "a@x.test", "receiver": "b@x.test", "host": "smtp.x.test",
                   "password": "s3cret"})");
  std::filesystem::permissions(folder.root() / ExceptionMailSettings::FILE_NAME, std::filesystem::perms::owner_read);
  std::string error;
  auto s = ExceptionMailSettings::Load(folder.root() / ExceptionMailSettings::FILE_NAME, error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->port, 25);
  EXPECT_EQ(s->caFile, "");
  // The whole text is compared, so an added password would fail the test; the port shown is the
  // default, 25.
  EXPECT_EQ(s->Describe(), "on, from a@x.test to b@x.test through smtp.x.test:25");
}

}  // namespace
