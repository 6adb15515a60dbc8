#pragma once
#include <optional>
#include <string>

#include "hosts/headless/HeadlessOptions.h"

// The outcome of HeadlessOptions::Parse.
struct HeadlessOptionsParse {
  std::optional<HeadlessOptions> options;
  // Why the arguments were refused (one line) when options is empty.
  std::string error;
};
