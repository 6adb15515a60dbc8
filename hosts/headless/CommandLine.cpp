/*
 * Splits a line once, in the constructor, into offsets and lengths over the stored text. Because
 * no views are stored, a copied or moved object stays valid, but the views it returns last only as
 * long as it does.
 */
#include "hosts/headless/CommandLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

CommandLine::CommandLine(std::string text) : text_(std::move(text)) {
  std::size_t i = 0;
  const std::size_t n = text_.size();
  while (i < n && IsBlank(text_[i])) ++i;
  if (i == n || text_[i] == '#') return;
  while (i < n) {
    std::size_t begin = i;
    while (i < n && !IsBlank(text_[i])) ++i;
    words_.push_back({begin, i - begin});
    while (i < n && IsBlank(text_[i])) ++i;
  }
}

std::string_view CommandLine::word(std::size_t i) const {
  if (i >= words_.size()) return {};
  return std::string_view(text_).substr(words_[i].begin, words_[i].length);
}

std::string_view CommandLine::rest(std::size_t i) const {
  if (i >= words_.size()) return {};
  const Word& last = words_.back();
  std::size_t begin = words_[i].begin;
  // For "wait 5  x " and i = 1 the length is 8 + 1 - 5 = 4, giving "5  x".
  return std::string_view(text_).substr(begin, last.begin + last.length - begin);
}

std::string_view CommandLine::Unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}
