#pragma once
// The web build's standard library (libc++ 13) has std::from_chars for integers only; this
// header, forced into every web translation unit, adds the floating-point overloads the code
// uses, with from_chars' rules (no leading space or '+', a dot as decimal point, no "0x").
#include <charconv>
#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace doda_web {
template <class T>
inline from_chars_result FromCharsReal(const char* first, const char* last, T& value) {
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+') {
    return {first, errc::invalid_argument};
  }
  std::string text(first, last);
  const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
  // Only "0" of a "0x..." counts, as from_chars reads it.
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) text.resize(static_cast<size_t>(digits - text.c_str()) + 1);
  errno = 0;
  char* end = nullptr;
  long double parsed = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<T>(parsed);
  if (std::isinf(value) && !std::isinf(parsed)) return {stop, errc::result_out_of_range};
  return {stop, errc{}};
}
}  // namespace doda_web

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return doda_web::FromCharsReal(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return doda_web::FromCharsReal(first, last, value);
}

}  // namespace std
#endif
