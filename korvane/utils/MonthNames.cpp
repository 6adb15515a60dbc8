/*
 * Looks up the twelve month names for a locale code in a constant table. ForLocale cuts the code
 * down to its language part, lowers its case, maps one alias and searches the rows, falling back
 * to English. Callers get their own copies of the names, so changing them leaves the table
 * untouched.
 */
#include "korvane/utils/MonthNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace Korvane::Utils {

namespace {

// One row of the table, with January at index 0. A row with fewer than twelve names still
// compiles, but leaves null pointers at its end, and ForLocale would then build a string from
// null; keep each row complete.
struct Language {
  const char* code;
  std::array<const char*, 12> months;
};

// The languages the app's texts come in (by their two-letter code).
constexpr Language kLanguages[] = {
    {"en", {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
            "November", "December"}},
    {"de", {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
            "Dezember"}},
    {"fr", {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
            "novembre", "décembre"}},
    {"es", {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
            "noviembre", "diciembre"}},
    {"it", {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre", "ottobre",
            "novembre", "dicembre"}},
    {"pt", {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro",
            "novembro", "dezembro"}},
    {"nl", {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober",
            "november", "december"}},
    {"da", {"januar", "februar", "marts", "april", "maj", "juni", "juli", "august", "september", "oktober",
            "november", "december"}},
    {"sv", {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september", "oktober",
            "november", "december"}},
    {"nb", {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
            "november", "desember"}},
    {"fi", {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu", "heinäkuu", "elokuu", "syyskuu",
            "lokakuu", "marraskuu", "joulukuu"}},
    {"pl", {"styczeń", "luty", "marzec", "kwiecień", "maj", "czerwiec", "lipiec", "sierpień", "wrzesień",
            "październik", "listopad", "grudzień"}},
    {"cs", {"leden", "únor", "březen", "duben", "květen", "červen", "červenec", "srpen", "září", "říjen", "listopad",
            "prosinec"}},
    {"sk", {"január", "február", "marec", "apríl", "máj", "jún", "júl", "august", "september", "október", "november",
            "december"}},
    {"hu", {"január", "február", "március", "április", "május", "június", "július", "augusztus", "szeptember",
            "október", "november", "december"}},
    {"ru", {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь",
            "декабрь"}},
    {"kk", {"қаңтар", "ақпан", "наурыз", "сәуір", "мамыр", "маусым", "шілде", "тамыз", "қыркүйек", "қазан", "қараша",
            "желтоқсан"}},
    {"tr", {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım",
            "Aralık"}},
    {"id", {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September", "Oktober",
            "November", "Desember"}},
    {"vi", {"Tháng 1", "Tháng 2", "Tháng 3", "Tháng 4", "Tháng 5", "Tháng 6", "Tháng 7", "Tháng 8", "Tháng 9",
            "Tháng 10", "Tháng 11", "Tháng 12"}},
    {"th", {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม", "สิงหาคม", "กันยายน",
            "ตุลาคม", "พฤศจิกายน", "ธันวาคม"}},
    {"ja", {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
    {"ko", {"1월", "2월", "3월", "4월", "5월", "6월", "7월", "8월", "9월", "10월", "11월", "12월"}},
    {"zh", {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"}},
};

}  // namespace

// Region and script play no part in the choice: "pt_BR" and "pt-PT" get the same names, and so do
// "zh-Hans" and "zh-Hant". An empty code matches no row and ends in English.
std::vector<std::string> MonthNames::ForLocale(std::string_view locale) {
  // Keeps what stands before the first separator: "fr-FR" becomes "fr" and "de.UTF-8" becomes
  // "de". Without a separator find_first_of returns npos, and substr then keeps the whole text.
  std::string code(locale.substr(0, locale.find_first_of("-_.@")));
  // The table's codes are in lower case and compared exactly, so "FR" has to become "fr" first.
  // The unsigned char parameter matters because tolower is undefined for negative values other
  // than EOF.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  // Norwegian is written "no" as well as "nb" (Bokmål).
  if (code == "no") code = "nb";
  // English is the fallback because it is the first row; moving another row to the front would
  // change what unlisted languages get.
  const Language* found = &kLanguages[0];
  for (const Language& language : kLanguages) {
    // The search runs on after a match, so if a code were listed twice the later row would win.
    // The left side is a std::string, which makes this a comparison of text and not of pointers.
    if (code == language.code) found = &language;
  }
  // The braces hold two iterators, which select the vector's range constructor and build one
  // string per month.
  return {found->months.begin(), found->months.end()};
}

}  // namespace Korvane::Utils
