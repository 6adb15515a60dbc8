#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A place in a JSON document as a chain of keys and indices, kept on the stack while binding
// and written out as a JSON pointer ("/nodes/3/components/1/buttonBack") only for messages.
class JsonPath {
 public:
  // The document itself.
  JsonPath() = default;
  // A key of an object at `parent`.
  JsonPath(const JsonPath& parent, std::string_view key) : parent_(&parent), key_(key) {}
  // An entry of an array at `parent`.
  JsonPath(const JsonPath& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

  // The JSON pointer: "" for the document, "/nodes/3/name" below it.
  std::string ToString() const {
    if (!parent_) return {};
    std::string out = parent_->ToString();
    out += '/';
    if (isIndex_) return out + std::to_string(index_);
    AppendKey(out, key_);
    return out;
  }

  // Appends an object key as a JSON pointer writes it ('~' as "~0", '/' as "~1").
  static void AppendKey(std::string& out, std::string_view key) {
    for (char c : key) {
      if (c == '~') {
        out += "~0";
      } else if (c == '/') {
        out += "~1";
      } else {
        out += c;
      }
    }
  }

 private:
  const JsonPath* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  bool isIndex_ = false;
};

}  // namespace engine
