/*
 * Turns the engine's log callback into a plain list that tests can compare.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Debug.h"

// Collects the error lines logged while it exists.
class LogCapture {
 public:
  LogCapture()
      : subscription_(engine::Debug::OnLogMessage([this](std::string_view message, std::string_view, engine::LogType type) {
          if (type == engine::LogType::Error) errors.emplace_back(message);
        })) {}

  std::vector<std::string> errors;

 private:
  // The callback holds this, so the object must stay where it was built. Declared after errors, it
  // is destroyed before the list it writes to.
  engine::Subscription subscription_;
};
