#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

// Collects every console line, with its type, logged while it exists.
class LogLines {
 public:
  LogLines()
      : subscription_(
            engine::Debug::OnLogMessage([this](std::string_view message, std::string_view, engine::LogType type) {
              lines.emplace_back(message);
              types.push_back(type);
            })) {}

  // How many lines were exactly `line`.
  int Count(std::string_view line) const {
    int n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }
  // The lines of one type, in order.
  std::vector<std::string> OfType(engine::LogType type) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (types[i] == type) out.push_back(lines[i]);
    }
    return out;
  }
  void Clear() {
    lines.clear();
    types.clear();
  }

  std::vector<std::string> lines;
  std::vector<engine::LogType> types;

 private:
  engine::Subscription subscription_;
};
