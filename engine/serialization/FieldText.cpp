/*
 * Turns field values into text and compares them with text from a script. Print switches on the
 * field's kind and calls itself for list entries and for the fields that FieldFinder::All returns,
 * so nested values come out as one line. Matches parses the text into the field's own kind where
 * several spellings mean the same value, and otherwise compares it with what Print gives. Neither
 * changes the field, and an empty field prints as null but matches nothing.
 */
#include "engine/serialization/FieldText.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/serialization/FieldFinder.h"

namespace engine {

namespace {

std::string Number(double v) { return fmt::format("{}", v); }
// The float overload matters: fmt writes the shortest digits that read back as the same value, so
// a float 0.1 prints as 0.1, while widened to double it would print as 0.10000000149011612.
std::string Number(float v) { return fmt::format("{}", v); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ParseInt(std::string_view s, int64_t& out) {
  // from_chars skips no leading blanks and stops at the first character it cannot use. Comparing
  // end with the end of the text is what rejects "12x" as well as an empty text.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseReal(std::string_view s, double& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

std::string Unquoted(std::string_view s) {
  // The size test keeps a lone quote, which is both first and last character, from counting as a
  // quoted text. Text without both quotes is returned unchanged, backslashes included.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::string(s);
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    // The bound keeps an escape from consuming the closing quote: in "a\" the backslash is the
    // last inner character and is kept as it is. For escapes other than \n the character after the
    // backslash stands for itself, which undoes Quote.
    if (s[i] == '\\' && i + 2 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool NodeMatches(const Node* n, std::string_view text) {
  if (!n) return text == "null";
  // Either the bare name or the full path is accepted, so a name shared by several nodes matches
  // each of them.
  return n->name() == text || n->path() == text;
}

}  // namespace

std::string FieldText::Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::string FieldText::Print(FieldRef field) {
  if (!field) return "null";
  const FieldType& type = field.type();
  const void* p = field.data();
  switch (type.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(p) ? "true" : "false";
    case FieldKind::Integer:
      return std::to_string(type.getInt(p));
    case FieldKind::Real:
      // getReal widens to double, so a float is narrowed again to print its short form.
      return type.name == "float" ? Number(static_cast<float>(type.getReal(p))) : Number(type.getReal(p));
    case FieldKind::String:
      return Quote(*static_cast<const std::string*>(p));
    case FieldKind::Enum: {
      int64_t v = type.getInt(p);
      const std::string* name = type.enumInfo->NameOf(v);
      // A stored number without a declared name prints as the number, which Matches also accepts.
      return name ? *name : std::to_string(v);
    }
    case FieldKind::Color: {
      auto& c = *static_cast<const Color*>(p);
      return fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a);
    }
    case FieldKind::Vector2: {
      auto& v = *static_cast<const Vector2*>(p);
      return fmt::format("({}, {})", v.x, v.y);
    }
    case FieldKind::Vector3: {
      auto& v = *static_cast<const Vector3*>(p);
      return fmt::format("({}, {}, {})", v.x, v.y, v.z);
    }
    case FieldKind::Node:
    case FieldKind::Component: {
      // node() covers both kinds; a component reference prints the path of the node that holds it.
      Node* n = field.node();
      return n ? n->path() : "null";
    }
    case FieldKind::Sprite: {
      const Sprite* s = field.sprite();
      return s ? s->name : "null";
    }
    case FieldKind::AudioClip: {
      const AudioClip* c = field.audioClip();
      return c ? c->name : "null";
    }
    case FieldKind::Record: {
      const Record* r = field.record();
      if (!r) return "null";
      return r->assetName().empty() ? std::string(r->TypeName()) : r->assetName();
    }
    case FieldKind::Object: {
      std::string out = "{";
      bool first = true;
      for (auto& [name, f] : FieldFinder::All(field)) {
        out += first ? "" : ", ";
        out += name + " = " + Print(f);
        first = false;
      }
      return out + "}";
    }
    case FieldKind::List: {
      std::string out = "[";
      for (std::size_t i = 0, n = field.size(); i < n; ++i) {
        if (i) out += ", ";
        out += Print(field[i]);
      }
      return out + "]";
    }
  }
  return {};
}

bool FieldText::Matches(FieldRef field, std::string_view text) {
  if (!field) return false;
  // Only blanks outside the quotes are removed; those inside a quoted text still count.
  text = TrimBlanks(text);
  const FieldType& type = field.type();
  const void* p = field.data();
  switch (type.kind) {
    case FieldKind::Bool: {
      bool v = *static_cast<const bool*>(p);
      return v ? (text == "true" || text == "on") : (text == "false" || text == "off");
    }
    case FieldKind::Integer: {
      int64_t v = 0;
      return ParseInt(text, v) && v == type.getInt(p);
    }
    case FieldKind::Real: {
      double v = 0;
      if (!ParseReal(text, v)) return false;
      double have = type.getReal(p);
      // Both sides are narrowed for a float: 0.1 parsed as double differs from a float 0.1 widened
      // to double, but they are equal as floats.
      return type.name == "float" ? static_cast<float>(v) == static_cast<float>(have) : v == have;
    }
    case FieldKind::String:
      return Unquoted(text) == *static_cast<const std::string*>(p);
    case FieldKind::Enum: {
      int64_t have = type.getInt(p);
      int64_t want = 0;
      // The name is tried first; only a text that is no declared name is read as a number.
      if (type.enumInfo->ValueOf(text, want)) return want == have;
      return ParseInt(text, want) && want == have;
    }
    case FieldKind::Node:
    case FieldKind::Component:
      return NodeMatches(field.node(), text);
    case FieldKind::Sprite: {
      const Sprite* s = field.sprite();
      return s ? s->name == text : text == "null";
    }
    case FieldKind::AudioClip: {
      const AudioClip* c = field.audioClip();
      return c ? c->name == text : text == "null";
    }
    default:
      // The text has to be spelled exactly as Print does: a Vector2 matches "(1, 2)" but not
      // "(1,2)".
      return Print(field) == text;
  }
}

}  // namespace engine
