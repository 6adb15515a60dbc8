/*
 * Reads the width and height of a PNG or SVG image from its header without decoding the picture.
 * ReadSize chooses by extension: a .png file is read for its first 24 bytes, any other file is
 * read whole and taken as SVG. PngSize and SvgSize work on bytes already in memory. On failure
 * they return false with the reason in `why` and leave `size` unchanged.
 */
#include "engine/assets/ImageHeader.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// The bytes 00 00 01 2C give 256 + 44 = 300. Each goes through uint8_t first, since a signed char
// of 0x80 or more would spread its sign over the higher bits. The caller must make sure four bytes
// exist at `at`.
uint32_t BigEndian32(std::string_view b, std::size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// The value of attribute `name` in an element's text; empty when absent.
std::string_view Attribute(std::string_view element, std::string_view name) {
  std::size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    // Requires white space before the name, so that "width" is not found inside "stroke-width".
    bool startsWord = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\n' || element[at - 1] == '\t' ||
                                 element[at - 1] == '\r');
    std::size_t p = at + name.size();
    while (p < element.size() && element[p] == ' ') ++p;
    if (startsWord && p < element.size() && element[p] == '=') {
      ++p;
      while (p < element.size() && element[p] == ' ') ++p;
      if (p < element.size() && (element[p] == '"' || element[p] == '\'')) {
        char quote = element[p];
        auto end = element.find(quote, p + 1);
        if (end != std::string_view::npos) return element.substr(p + 1, end - p - 1);
      }
    }
    // Not the attribute itself, or one without a quoted value: the search goes on behind this
    // match.
    at += name.size();
  }
  return {};
}

// A length in pixels ("24", "24px", "24.5"); false for relative units such as "100%" or "2em".
bool Length(std::string_view text, float& out) {
  double v = 0;
  // Stops at the first character that is not part of the number, and the rest is the unit: "24px"
  // gives 24 and "px". Empty text is an error, so an absent attribute fails here.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc()) return false;
  std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (!unit.empty() && unit != "px") return false;
  out = static_cast<float>(v);
  return true;
}

}  // namespace

bool ImageHeader::PngSize(std::string_view b, Vector2& size, std::string& why) {
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes cover the signature (8), the chunk's length and type (4 + 4), and the width and
  // height (4 + 4). The length is tested first because the later reads depend on it.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") {
    why = "not a PNG file (no PNG signature and IHDR header)";
    return false;
  }
  size = Vector2(static_cast<float>(BigEndian32(b, 16)), static_cast<float>(BigEndian32(b, 20)));
  return true;
}

bool ImageHeader::SvgSize(std::string_view text, Vector2& size, std::string& why) {
  auto start = text.find("<svg");
  auto end = start == std::string_view::npos ? start : text.find('>', start);
  if (end == std::string_view::npos) {
    why = "not an SVG file (no <svg> element)";
    return false;
  }
  std::string_view element = text.substr(start, end - start);
  float w = 0, h = 0;
  // Both have to be pixel lengths. If either is missing or relative, the pair is dropped in favour
  // of the viewBox.
  if (Length(Attribute(element, "width"), w) && Length(Attribute(element, "height"), h)) {
    size = Vector2(w, h);
    return true;
  }
  std::string_view box = Attribute(element, "viewBox");
  float parts[4];
  int n = 0;
  const char* p = box.data();
  const char* last = box.data() + box.size();
  // Reads up to four numbers separated by spaces or commas and stops at anything else. "0 0 24 48"
  // gives the size 24 by 48; the first two numbers are the origin and are not used.
  while (n < 4 && p < last) {
    while (p < last && (*p == ' ' || *p == ',')) ++p;
    double v = 0;
    auto [next, ec] = std::from_chars(p, last, v);
    if (ec != std::errc()) break;
    parts[n++] = static_cast<float>(v);
    p = next;
  }
  if (n == 4) {
    size = Vector2(parts[2], parts[3]);
    return true;
  }
  why = "the <svg> element has no pixel width and height nor a viewBox";
  return false;
}

bool ImageHeader::ReadSize(const std::filesystem::path& path, Vector2& size, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot open the file";
    return false;
  }
  if (path.extension() == ".png") {
    char head[24] = {};
    in.read(head, sizeof head);
    // Passes only the bytes really read, so a shorter file fails the length test instead of being
    // judged by the zeros behind them.
    return PngSize(std::string_view(head, static_cast<std::size_t>(in.gcount())), size, why);
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return SvgSize(text, size, why);
}

}  // namespace engine
