/*
 * Checks LinuxDeviceInfo against files and environment values that the test controls. The fixture
 * points every source path into a temporary folder and answers environment lookups from a map, so
 * results do not depend on the machine. Tests write the files, build a new object and compare its
 * getters with fixed values, while a log subscription collects lines to show when a fallback
 * warned. The last test alone uses the default sources, so it checks the form of the values and
 * not their content.
 */
#include "devices/system/LinuxDeviceInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Debug.h"
#include "tests/devices/system/TempDir.h"

namespace {

namespace fs = std::filesystem;
using devices::LinuxDeviceInfo;
using engine::SystemLanguage;

// Holds one folder and one log capture per test. A file that was not written counts as missing,
// which is how the fallback cases are set up.
class LinuxDeviceInfoTest : public ::testing::Test {
 protected:
  // Sources that read only files of this test and the given environment.
  LinuxDeviceInfo::Sources Sources(std::map<std::string, std::string> env = {}) const {
    LinuxDeviceInfo::Sources s;
    s.machineIdFile = dir / "machine-id";
    s.productNameFile = dir / "product_name";
    s.osReleaseFiles = {dir / "os-release"};
    // The map is captured by value, so the lookup stays valid after Sources has returned and its
    // parameter is gone. A name missing from the map gives nullopt, which is distinct from a
    // variable set to an empty string.
    s.getEnv = [env](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
    return s;
  }

  // Replaces the id file and reads it through a new object, so two calls in one test compare two
  // file contents and not one object's earlier answer.
  std::string IdFor(const std::string& machineIdFileText) {
    dir.Write("machine-id", machineIdFileText);
    return LinuxDeviceInfo(Sources()).deviceUniqueIdentifier();
  }

  TempDir dir;
  std::vector<std::pair<engine::LogType, std::string>> lines;
  // Declared after lines, so it is destroyed before the vector that its handler appends to.
  engine::Subscription capture = engine::Debug::OnLogMessage(
      [this](std::string_view message, std::string_view, engine::LogType type) { lines.emplace_back(type, message); });
};

TEST_F(LinuxDeviceInfoTest, TheIdIsAnAppKeyedHashOfTheMachineId) {
  const std::string id = IdFor("4c4c4544004a3510804bb4c04f583232\n");
  EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{32}"));
  // HMAC-SHA256("doda-companion-app", machine id), first 16 bytes; worked out with
  // `printf %s 4c4c4544004a3510804bb4c04f583232 | openssl dgst -sha256 -hmac doda-companion-app`.
  EXPECT_EQ(id, "4c8398da266b4e3fbda8ff24fc6b2615");
  // The same machine gives the same id, whatever whitespace surrounds the file's text.
  EXPECT_EQ(IdFor("  4c4c4544004a3510804bb4c04f583232 \r\n\n"), id);
  EXPECT_EQ(LinuxDeviceInfo::UniqueIdentifierFor("4c4c4544004a3510804bb4c04f583232"), id);
  // Another machine, another id; and the id is not the machine id itself.
  EXPECT_NE(IdFor("4c4c4544004a3510804bb4c04f583233"), id);
  EXPECT_NE(id, "4c4c4544004a3510804bb4c04f583232");
  EXPECT_TRUE(lines.empty());
}

TEST_F(LinuxDeviceInfoTest, WithoutAMachineIdTheFixedFallbackIsUsedWithAWarning) {
  // The null entry stands for a file that does not exist; the cast gives the braced list a single
  // element type. The other two are an empty file and one that is blank once trimmed, and all
  // three must end in the same fallback.
  for (const char* text : {static_cast<const char*>(nullptr), "", " \n"}) {
    SCOPED_TRACE(text ? text : "missing file");
    fs::remove(dir / "machine-id");
    if (text) dir.Write("machine-id", text);
    // Each pass expects exactly one warning, so lines from the pass before must not be counted.
    lines.clear();
    LinuxDeviceInfo info(Sources());
    EXPECT_EQ(info.deviceUniqueIdentifier(), LinuxDeviceInfo::kFallbackUniqueIdentifier);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogType::Warning);
    EXPECT_THAT(lines[0].second, ::testing::HasSubstr((dir / "machine-id").string()));
  }
}

TEST_F(LinuxDeviceInfoTest, ModelAndOperatingSystemComeFromTheirFilesOrFallBack) {
  // Built and queried before either file exists, so both getters must give their fixed defaults.
  LinuxDeviceInfo bare(Sources());
  EXPECT_EQ(bare.deviceModel(), "Linux PC");
  EXPECT_EQ(bare.operatingSystem(), "Linux");

  dir.Write("product_name", "ThinkPad X1 Carbon Gen 9\n");
  dir.Write("os-release",
            "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
  LinuxDeviceInfo info(Sources());
  EXPECT_EQ(info.deviceModel(), "ThinkPad X1 Carbon Gen 9");
  EXPECT_EQ(info.operatingSystem(), "Debian GNU/Linux 12 (bookworm)");

  // The quoting forms of an os-release value: single quotes keep inner double quotes, double
  // quotes undo backslash escapes, and an unquoted value is taken as it is. An empty value counts
  // as absent and gives "Linux".
  for (const auto& [line, expected] : std::vector<std::pair<std::string, std::string>>{
           {"PRETTY_NAME='Single \"quoted\"'", "Single \"quoted\""},
           {"PRETTY_NAME=\"Escaped \\\"name\\\" \\\\ here\"", "Escaped \"name\" \\ here"},
           {"PRETTY_NAME=Bare", "Bare"},
           {"PRETTY_NAME=\"\"", "Linux"},
       }) {
    dir.Write("os-release", "ID=x\n" + line + "\n");
    EXPECT_EQ(LinuxDeviceInfo(Sources()).operatingSystem(), expected) << line;
  }
}

TEST_F(LinuxDeviceInfoTest, LanguageAndLocaleFollowTheLocaleVariables) {
  struct Case {
    std::map<std::string, std::string> env;
    SystemLanguage language;
    const char* locale;
  };
  // The encoding after the dot or the modifier after the @ is dropped and the underscore becomes a
  // hyphen, so "fr_FR@euro" gives "fr-FR". An unknown language such as "tlh_XX" keeps its locale
  // text although the enum is Unknown. C, POSIX and an empty environment all count as American
  // English.
  const Case cases[] = {
      {{{"LANG", "en_US.UTF-8"}}, SystemLanguage::English, "en-US"},
      {{{"LANG", "de_DE.UTF-8"}}, SystemLanguage::German, "de-DE"},
      {{{"LANG", "fr_FR@euro"}}, SystemLanguage::French, "fr-FR"},
      {{{"LANG", "es"}}, SystemLanguage::Spanish, "es"},
      {{{"LANG", "zh_TW.UTF-8"}}, SystemLanguage::ChineseTraditional, "zh-TW"},
      {{{"LANG", "tlh_XX"}}, SystemLanguage::Unknown, "tlh-XX"},
      {{{"LANG", "C"}}, SystemLanguage::English, "en-US"},
      {{{"LANG", "POSIX"}}, SystemLanguage::English, "en-US"},
      {{{"LANG", "C.UTF-8"}}, SystemLanguage::English, "en-US"},
      {{}, SystemLanguage::English, "en-US"},
      // LC_ALL wins over LC_MESSAGES, which wins over LANG; empty values do not count.
      {{{"LANG", "en_GB"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "nl_NL"}}, SystemLanguage::Dutch, "nl-NL"},
      {{{"LANG", "en_GB"}, {"LC_MESSAGES", "it_IT"}}, SystemLanguage::Italian, "it-IT"},
      {{{"LANG", "pl_PL"}, {"LC_ALL", ""}}, SystemLanguage::Polish, "pl-PL"},
  };
  dir.Write("machine-id", "0123");
  for (const Case& c : cases) {
    LinuxDeviceInfo info(Sources(c.env));
    EXPECT_EQ(info.systemLanguage(), c.language) << c.locale;
    EXPECT_EQ(info.locale(), c.locale);
  }
}

TEST_F(LinuxDeviceInfoTest, TheSystemsOwnFilesGiveWellFormedValues) {
  // No sources are passed, so this reads the real machine; a second object must give the same id.
  LinuxDeviceInfo info;
  EXPECT_THAT(info.deviceUniqueIdentifier(), ::testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_FALSE(info.deviceModel().empty());
  EXPECT_FALSE(info.operatingSystem().empty());
  EXPECT_EQ(LinuxDeviceInfo().deviceUniqueIdentifier(), info.deviceUniqueIdentifier());
}

}  // namespace
