#include "engine/platform/AndroidJavaObject.h"

#include <cctype>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/platform/SystemInfo.h"

namespace engine {

namespace {

// The ISO 639 language part of a locale code, lower case, as Locale.getLanguage() gives it:
// "en-US" -> "en", "de_DE.UTF-8" -> "de", "zh-Hant-TW" -> "zh"; "C" and "POSIX" read as "en".
std::string LanguageOf(std::string_view locale) {
  std::string_view code = locale.substr(0, locale.find_first_of("-_.@"));
  if (code == "C" || code == "POSIX") return "en";
  std::string language(code);
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

}  // namespace

std::string AndroidJavaObject::CallString(std::string_view method) const {
  if (className_ == "java.util.Locale" && method == "getLanguage") return LanguageOf(SystemInfo::locale());
  Debug::LogWarning(fmt::format("AndroidJavaObject: no stand-in for {}.{}()",
                                className_.empty() ? "null" : className_, method));
  return {};
}

}  // namespace engine
