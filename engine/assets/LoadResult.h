#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetError.h"

namespace engine {

// What loading an asset gives: the value, or the list of what is wrong with the asset.
template <class T>
class LoadResult {
 public:
  LoadResult() = default;
  LoadResult(T value) : value_(std::move(value)) {}
  LoadResult(std::vector<AssetError> errors) : errors_(std::move(errors)) {}

  // True when the asset loaded without errors.
  bool ok() const { return errors_.empty(); }
  explicit operator bool() const { return ok(); }
  // The loaded value (a default value, such as nullptr, when loading failed).
  const T& value() const { return value_; }
  T& value() { return value_; }
  const T& operator*() const { return value_; }
  const T& operator->() const { return value_; }
  const std::vector<AssetError>& errors() const { return errors_; }
  // Every error, one a line.
  std::string ErrorText() const {
    std::string out;
    for (auto& e : errors_) {
      if (!out.empty()) out += '\n';
      out += e.ToString();
    }
    return out;
  }

 private:
  T value_{};
  std::vector<AssetError> errors_;
};

}  // namespace engine
