/*
 * Turns a string with bold, italic, color and size tags into runs of equally styled text. Parse
 * scans for tags and lets ApplyTag change a Style, whose counters and stacks hold the open tags;
 * the text between applied tags goes out through Append. Tags that ApplyTag refuses stay in the
 * text as written.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  Color color;
};

// Maps a 0 to 255 channel to 0 to 1, so 255 gives exactly 1.
constexpr float C(int v) { return static_cast<float>(v) / 255.0f; }

constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", {0, 1, 1}},
    {"black", {0, 0, 0}},
    {"blue", {0, 0, 1}},
    {"brown", {C(165), C(42), C(42)}},
    {"cyan", {0, 1, 1}},
    {"darkblue", {0, 0, C(160)}},
    {"fuchsia", {1, 0, 1}},
    {"green", {0, C(128), 0}},
    {"grey", {C(128), C(128), C(128)}},
    {"lightblue", {C(173), C(216), C(230)}},
    {"lime", {0, 1, 0}},
    {"magenta", {1, 0, 1}},
    {"maroon", {C(128), 0, 0}},
    {"navy", {0, 0, C(128)}},
    {"olive", {C(128), C(128), 0}},
    {"orange", {1, C(165), 0}},
    {"purple", {C(128), 0, C(128)}},
    {"red", {1, 0, 0}},
    {"silver", {C(192), C(192), C(192)}},
    {"teal", {0, C(128), C(128)}},
    {"white", {1, 1, 1}},
    {"yellow", {1, 1, 0}},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Strips one matching pair of quotes; a lone quote or a mixed pair is left, and the value then
// fails to parse.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

bool ParseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string has to be used up, so "12px" is refused instead of read as 12.
  if (ec != std::errc{} || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// A size value: pixels, a percentage of the base size, or a change relative to it.
bool ParseSize(std::string_view v, float base, float& out) {
  if (v.empty()) return false;
  float n = 0;
  // With a base of 20, "150%" gives 30, "+4" gives 24, "-4" gives 16 and "18" gives 18.
  if (v.back() == '%') {
    if (!ParseNumber(v.substr(0, v.size() - 1), n)) return false;
    out = base * n / 100.0f;
  } else if (v.front() == '+' || v.front() == '-') {
    // The sign is cut off first, as from_chars does not accept a leading plus.
    if (!ParseNumber(v.substr(1), n)) return false;
    out = v.front() == '+' ? base + n : base - n;
  } else {
    if (!ParseNumber(v, n)) return false;
    out = n;
  }
  // Zero and negative results are refused: "-30" on a base of 20 gives -10. The output has been
  // written by then, so callers must heed the return value.
  return out > 0;
}

// The tags open at the current point. Bold and italic need just a depth, while colors and sizes
// are stacks whose top applies, so closing an inner color brings back the outer one. Each kind is
// tracked apart, so tags of different kinds may close in any order.
struct Style {
  int bold = 0;
  int italic = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
};

enum class TagKind { None, Bold, Italic, Color, Size };

// Applies one tag's content (between < and >) to the style; false when it is not a known tag.
bool ApplyTag(std::string_view tag, float baseSize, Style& st) {
  // Each refusal below returns before the style is touched; Parse relies on this when it keeps the
  // tag as text.
  bool closing = !tag.empty() && tag.front() == '/';
  if (closing) tag.remove_prefix(1);
  std::string_view name = tag, value;
  auto eq = tag.find('=');
  if (eq != std::string_view::npos) {
    name = tag.substr(0, eq);
    value = Unquote(tag.substr(eq + 1));
  }
  TagKind kind = TagKind::None;
  if (EqualsIgnoreCase(name, "b"))
    kind = TagKind::Bold;
  else if (EqualsIgnoreCase(name, "i"))
    kind = TagKind::Italic;
  else if (EqualsIgnoreCase(name, "color"))
    kind = TagKind::Color;
  else if (EqualsIgnoreCase(name, "size"))
    kind = TagKind::Size;
  if (kind == TagKind::None) return false;
  bool hasValue = eq != std::string_view::npos;
  if (closing) {
    if (hasValue) return false;
    switch (kind) {
      case TagKind::Bold:
        // A closing tag with nothing open is refused, which also keeps the depth from going below
        // zero.
        if (st.bold == 0) return false;
        --st.bold;
        return true;
      case TagKind::Italic:
        if (st.italic == 0) return false;
        --st.italic;
        return true;
      case TagKind::Color:
        if (st.colors.empty()) return false;
        st.colors.pop_back();
        return true;
      case TagKind::Size:
        if (st.sizes.empty()) return false;
        st.sizes.pop_back();
        return true;
      case TagKind::None:
        break;
    }
    return false;
  }
  switch (kind) {
    case TagKind::Bold:
      if (hasValue) return false;
      ++st.bold;
      return true;
    case TagKind::Italic:
      if (hasValue) return false;
      ++st.italic;
      return true;
    case TagKind::Color: {
      Color c;
      // A color tag without a value arrives as an empty string, which ParseColor refuses.
      if (!RichText::ParseColor(value, c)) return false;
      st.colors.push_back(c);
      return true;
    }
    case TagKind::Size: {
      float s = 0;
      if (!ParseSize(value, baseSize, s)) return false;
      st.sizes.push_back(s);
      return true;
    }
    case TagKind::None:
      break;
  }
  return false;
}

void Append(std::vector<TextRun>& out, const TextRun& style, std::string_view text) {
  if (text.empty()) return;
  // Joins neighbours of equal style, so an empty bold pair between "a" and "b" still yields the
  // single run "ab".
  if (!out.empty() && out.back().SameStyle(style)) {
    out.back().text.append(text);
    return;
  }
  TextRun r = style;
  r.text.assign(text);
  out.push_back(std::move(r));
}

}  // namespace

// Reads '#' with 3, 4, 6 or 8 hex digits, or a color name in any letter case. On failure out is
// left as it was.
bool RichText::ParseColor(std::string_view v, Color& out) {
  if (v.empty()) return false;
  if (v.front() == '#') {
    std::string_view h = v.substr(1);
    for (char c : h) {
      // Checked up front, because the lambdas below use Hex without looking for -1.
      if (Hex(c) < 0) return false;
    }
    // Two digits make a channel: "80" is 8 * 16 + 0 = 128.
    auto pair = [&](std::size_t i) { return C(Hex(h[i]) * 16 + Hex(h[i + 1])); };
    // Times 17 doubles the digit: 'f' gives 255, and '8' gives 136, the same as "88".
    auto single = [&](std::size_t i) { return C(Hex(h[i]) * 17); };
    switch (h.size()) {
      case 3:
        out = {single(0), single(1), single(2), 1};
        return true;
      case 4:
        out = {single(0), single(1), single(2), single(3)};
        return true;
      case 6:
        out = {pair(0), pair(2), pair(4), 1};
        return true;
      case 8:
        out = {pair(0), pair(2), pair(4), pair(6)};
        return true;
      default:
        return false;
    }
  }
  for (const auto& nc : kNamedColors) {
    if (EqualsIgnoreCase(nc.name, v)) {
      out = nc.color;
      return true;
    }
  }
  return false;
}

void RichText::Parse(std::string_view src, float baseSize, bool baseBold, bool baseItalic, std::vector<TextRun>& out) {
  out.clear();
  Style st;
  TextRun current;
  // Rebuilds the running style from the open tags, falling back to the base values. The base flags
  // are or-ed in, so closing a tag cannot switch off base bold or italic.
  auto refresh = [&] {
    current.bold = baseBold || st.bold > 0;
    current.italic = baseItalic || st.italic > 0;
    current.hasColor = !st.colors.empty();
    current.color = current.hasColor ? st.colors.back() : Color{};
    current.size = st.sizes.empty() ? baseSize : st.sizes.back();
  };
  refresh();
  // textStart marks the first character not yet put out; it moves when a tag is applied, not when
  // one is refused.
  std::size_t i = 0, textStart = 0;
  while (i < src.size()) {
    if (src[i] != '<') {
      ++i;
      continue;
    }
    auto close = src.find('>', i + 1);
    // No '>' remains, so no further tag can follow, and the final Append takes the rest as text.
    if (close == std::string_view::npos) break;
    // A '<' inside the would-be tag starts the real tag later on.
    auto inner = src.find('<', i + 1);
    if (inner != std::string_view::npos && inner < close) {
      i = inner;
      continue;
    }
    // A tag that is not understood changes nothing and stays in the text.
    if (ApplyTag(src.substr(i + 1, close - i - 1), baseSize, st)) {
      // The style has changed already but current has not, so the text before the tag still goes
      // out in its old style; refresh has to come after.
      Append(out, current, src.substr(textStart, i - textStart));
      refresh();
      i = textStart = close + 1;
    } else {
      i = close + 1;
    }
  }
  // Puts out the tail after the last applied tag, or the whole source if there was none. Tags left
  // open simply run to the end.
  Append(out, current, src.substr(textStart));
}

// Joins the text of the parsed runs, so tags that Parse does not apply remain in the result.
std::string RichText::StripTags(std::string_view source) {
  std::vector<TextRun> runs;
  Parse(source, 1, false, false, runs);
  std::string s;
  for (auto& r : runs) s += r.text;
  return s;
}

}  // namespace engine
