/*
 * Makes Java-style calls through C++ objects: a class name, a static call that gives an object,
 * then a string call on that object. One test sets the device locale through SystemInfo overrides
 * and reads the language back. The other checks that unsupported calls log a warning and give
 * empty results.
 */
#include "engine/platform/AndroidJavaClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/SystemInfo.h"

namespace {

using engine::AndroidJavaClass;
using engine::SystemInfo;

TEST(AndroidJavaClassTest, LocaleLanguageComesFromTheDeviceLocale) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The language is the part before the first dash or underscore, in lower case. "C" and "POSIX"
  // give "en", while an empty locale stays empty.
  for (Case c : {Case{"en-US", "en"}, Case{"de_DE.UTF-8", "de"}, Case{"zh-Hant-TW", "zh"}, Case{"FR", "fr"},
                 Case{"kk", "kk"}, Case{"C", "en"}, Case{"POSIX", "en"}, Case{"", ""}}) {
    SystemInfo::Override(engine::DeviceInfoField::Locale, c.locale);
    // Slashes and dots must name the same class.
    for (const char* name : {"java/util/Locale", "java.util.Locale"}) {
      EXPECT_EQ(AndroidJavaClass(name).CallStaticObject("getDefault").CallString("getLanguage"), c.language)
          << c.locale << " " << name;
    }
  }
  // Overrides are static and would otherwise reach later tests.
  SystemInfo::ClearOverrides();
}

TEST(AndroidJavaClassTest, UnknownCallsWarnAndAnswerNothing) {
  std::vector<std::string> warnings;
  auto subscription = engine::Debug::OnLogMessage([&](std::string_view message, std::string_view, engine::LogType type) {
    if (type == engine::LogType::Warning) warnings.emplace_back(message);
  });
  auto none = AndroidJavaClass("android/os/Build").CallStaticObject("getDefault");
  EXPECT_TRUE(none.empty());
  // An empty object can still be called: it warns under the name "null" and returns an empty
  // string.
  EXPECT_EQ(none.CallString("getLanguage"), "");
  EXPECT_EQ(AndroidJavaClass("java/util/Locale").CallStaticObject("getDefault").CallString("getCountry"), "");
  EXPECT_EQ(warnings, (std::vector<std::string>{"AndroidJavaClass: no stand-in for android.os.Build.getDefault()",
                                                "AndroidJavaObject: no stand-in for null.getLanguage()",
                                                "AndroidJavaObject: no stand-in for java.util.Locale.getCountry()"}));
}

}  // namespace
