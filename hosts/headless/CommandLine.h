#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One line of a headless script split into words (blanks separate them). Each word keeps its
// place in the line so that a command can take "the rest of the line" as one text.
class CommandLine {
 public:
  // Splits text into words.
  explicit CommandLine(std::string text);

  // True for a blank line or a comment (first non-blank character '#').
  bool skipped() const { return words_.empty(); }
  // The number of words.
  std::size_t size() const { return words_.size(); }
  // Word i ("" past the end).
  std::string_view word(std::size_t i) const;
  // The text from word i to the end of the line, without trailing blanks ("" past the end).
  std::string_view rest(std::size_t i) const;
  // The line as it was read.
  const std::string& text() const { return text_; }

  // Text in double quotes loses them ("\"a b \"" -> "a b "); other text is returned as it is.
  static std::string_view Unquote(std::string_view text);

 private:
  struct Word {
    std::size_t begin;
    std::size_t length;
  };
  std::string text_;
  std::vector<Word> words_;
};

// The error text of a command given the wrong words: "usage: " and the command's form.
inline std::string Usage(std::string_view usage) { return "usage: " + std::string(usage); }
