/*
 * Converts between text and numbers, searches node trees by name and rolls percentage chances, all
 * without state of its own. Reading a vector goes from Vector3FromString, which cuts the text at
 * commas, to ReadReal for each number. Writing a time goes from FormatTime to Grouped, except for
 * the minutes form. Bad input yields a zero, a null or a fixed text rather than an exception.
 */
#include "game/utils/Utils.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace {

float ReadReal(std::string_view piece) {
  while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
  while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so the plus is dropped first.
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  float value = 0;
  auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // The whole piece must be consumed: "1.5x" stops before the x and so reads as 0, as do an empty
  // piece and a number out of float's range.
  if (error != std::errc() || end != piece.data() + piece.size()) {
    engine::Debug::LogError(fmt::format("Vector3FromString: '{}' is not a number", piece));
    return 0;
  }
  return value;
}

// A number with `decimals` decimals and "," between thousands.
std::string Grouped(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals);
  std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: for "1234" that is at i = 1,
    // giving "1,234".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // The sign is kept only if a nonzero digit survives rounding: -0.001 with two decimals gives
  // "0.00".
  bool negative = std::signbit(value) && digits.find_first_not_of("0.") != std::string::npos;
  return (negative ? "-" : "") + grouped + (point == std::string::npos ? "" : digits.substr(point));
}

}  // namespace

engine::Vector3 Utils::Vector3FromString(std::string_view s) {
  // The first and last characters are dropped without checking that they are brackets.
  if (s.size() >= 2) {
    s = s.substr(1, s.size() - 2);
  } else {
    s = {};
  }
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = s.find(',', start);
    pieces.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (pieces.size() < 3) {
    engine::Debug::LogError(fmt::format("Vector3FromString: '{}' has fewer than three numbers", s));
    // The missing pieces become empty ones, each of which reads as 0 with its own error line;
    // pieces after the third are ignored.
    pieces.resize(3);
  }
  return {ReadReal(pieces[0]), ReadReal(pieces[1]), ReadReal(pieces[2])};
}

engine::Node* Utils::SearchForChild(engine::Node* current, std::string_view name) {
  if (!current) return nullptr;
  if (current->name() == name) return current;
  for (std::size_t i = 0; i < current->childCount(); ++i) {
    if (engine::Node* found = SearchForChild(current->child(i), name)) return found;
  }
  return nullptr;
}

engine::Node* Utils::SearchForChildObj(engine::Node* current, std::string_view name) {
  return SearchForChild(current, name);
}

engine::Vector3 Utils::IncreaseVectorY(engine::Vector3 vector, float increase) {
  return {vector.x, vector.y + increase, vector.z};
}

std::vector<std::string> Utils::FindReplaceKeys(std::string_view input) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  int position = 0;
  while (true) {
    std::size_t cut = input.find_first_of("[]", start);
    std::string_view piece = input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    // Either bracket cuts the text, so the pieces at odd positions are those after an opening one:
    // "a [b] c" splits into "a ", "b" and " c", and only position 1 is kept.
    if (position % 2 == 1) keys.push_back(fmt::format("[{}]", piece));
    if (cut == std::string_view::npos) break;
    start = cut + 1;
    ++position;
  }
  return keys;
}

std::string Utils::FormatTime(float time, bool verbose) {
  if (verbose) return Grouped(time, 1) + " seconds";
  if (std::isnan(time) || time < 60) return Grouped(time, 2);
  // Beyond the integer range the count saturates.
  double whole = std::trunc(static_cast<double>(time));
  long long t = whole >= static_cast<double>(std::numeric_limits<int>::max())
                    ? std::numeric_limits<int>::max()
                    : static_cast<long long>(whole);
  // 65.9 is cut to 65 and gives "1:5".
  return fmt::format("{}:{}", t / 60, t % 60);
}

bool Utils::RollChance(int value) { return value >= engine::Random::RangeInt(0, 100); }

bool Utils::RollChance(float value) { return value >= static_cast<float>(engine::Random::RangeInt(0, 100)); }
