#pragma once
#include <optional>
#include <string_view>

namespace engine {

// The language a device is set to, by the names and numbers the game engine has always used
// for them (the numbers may be stored: never renumber).
enum class SystemLanguage {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
  Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
  French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
  Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
  Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
  Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
  Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41,
  Unknown = 42, Hindi = 43,
};

// The language's name ("English", "German", "ChineseSimplified", ...).
std::string_view ToString(SystemLanguage language);

// The language with that exact name, or nothing when no language has it.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// The language of a locale code such as "de_DE.UTF-8", "en-US" or "zh_TW": its ISO 639 language
// part decides (Chinese by script or region). "C" and "POSIX" are English; others are Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

}  // namespace engine
