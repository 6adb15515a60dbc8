#include "engine/assets/JsonFile.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "engine/serialization/JsonPath.h"

namespace engine {

namespace {

// Walks the text once without building anything and stops at the first container nested deeper
// than the limit, keeping the place it was reached, so that no later walk over the document (the
// scene and record loaders recurse) can run out of stack.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit DepthCheck(std::size_t limit) : limit_(limit) {}

  // The JSON pointer of the container that went too deep (empty when none did). Long ones keep
  // their first and last steps.
  std::string TooDeepAt() const { return tooDeepAt_; }
  bool tooDeep() const { return tooDeep_; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  // A syntax error is left to the real parse, which words it.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool array = false;
    std::size_t index = 0;
    std::string key;
  };

  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  bool Open(bool array) {
    if (frames_.size() >= limit_) {
      tooDeep_ = true;
      tooDeepAt_ = Pointer();
      return false;
    }
    frames_.push_back(Frame{array, 0, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return Value();
  }
  static std::string Step(const Frame& f) {
    if (f.array) return "/" + std::to_string(f.index);
    std::string out = "/";
    JsonPath::AppendKey(out, f.key);
    return out;
  }
  std::string Pointer() const {
    constexpr std::size_t kHead = 8;
    constexpr std::size_t kTail = 4;
    std::string out;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      if (frames_.size() > kHead + kTail && i == kHead) {
        out += "/...";
        i = frames_.size() - kTail - 1;
        continue;
      }
      out += Step(frames_[i]);
    }
    return out;
  }

  std::size_t limit_;
  std::vector<Frame> frames_;
  bool tooDeep_ = false;
  std::string tooDeepAt_;
};

}  // namespace

bool JsonFile::Parse(std::string_view text, const std::string& file, nlohmann::json& out,
                     std::vector<AssetError>& errors) {
  DepthCheck depth(kMaxDepth);
  nlohmann::json::sax_parse(text.begin(), text.end(), &depth, nlohmann::json::input_format_t::json, false);
  if (depth.tooDeep()) {
    errors.push_back({file, depth.TooDeepAt(),
                      fmt::format("nested deeper than {} levels of objects and lists", kMaxDepth)});
    return false;
  }
  // nlohmann reports the line and column only through its exception; it stays inside here. A
  // number too big for a double is its own kind of error (out_of_range), not a parse_error.
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    errors.push_back({file, "", fmt::format("not valid JSON: {}", at == std::string::npos ? what : what.substr(at + 2))});
    return false;
  }
}

bool JsonFile::Read(const std::filesystem::path& path, nlohmann::json& out, std::vector<AssetError>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back({path.generic_string(), "", "cannot open the file"});
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, path.generic_string(), out, errors);
}

}  // namespace engine
