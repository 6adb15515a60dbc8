#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/AssetError.h"
#include "engine/serialization/AssetLookup.h"
#include "engine/serialization/FieldRef.h"
#include "engine/serialization/JsonPath.h"

namespace engine {

class Node;

// The state of binding one asset file: its name for messages, the errors found so far, where
// named assets come from, and the node references left to resolve once its tree is complete.
class BindContext {
 public:
  // `nodeReferences` is false for records, which have no nodes to refer to.
  BindContext(std::string file, AssetLookup* assets, bool nodeReferences = true)
      : file_(std::move(file)), assets_(assets), nodeReferences_(nodeReferences) {}

  const std::string& file() const { return file_; }
  AssetLookup* assets() const { return assets_; }
  bool allowsNodeReferences() const { return nodeReferences_; }

  // Notes an error at a place in the file.
  void Error(const JsonPath& at, std::string message) {
    errors_.push_back({file_, at.ToString(), std::move(message)});
  }
  const std::vector<AssetError>& errors() const { return errors_; }
  std::vector<AssetError> TakeErrors() { return std::move(errors_); }
  // Notes a fault that was skipped: the asset still loads without that part.
  void Warning(const JsonPath& at, std::string message) {
    warnings_.push_back({file_, at.ToString(), std::move(message)});
  }
  // Turns the errors noted since there were `count` of them into warnings, each ending in what
  // happened instead (", skipped").
  void DemoteErrorsSince(std::size_t count, std::string_view outcome) {
    for (std::size_t i = count; i < errors_.size(); ++i) {
      errors_[i].message += outcome;
      warnings_.push_back(std::move(errors_[i]));
    }
    errors_.resize(std::min(count, errors_.size()));
  }
  const std::vector<AssetError>& warnings() const { return warnings_; }
  std::vector<AssetError> TakeWarnings() { return std::move(warnings_); }

  // Keeps a node or component reference by path until the tree is complete.
  void Defer(FieldRef field, std::string path, const JsonPath& at) {
    pending_.push_back({field, std::move(path), at.ToString()});
  }
  // Sets every deferred reference: the path leads from `top` (whose children are the file's
  // top nodes) to a node, on which a component reference takes the first component of its type.
  void ResolveReferences(const Node& top);

 private:
  struct PendingReference {
    FieldRef field;
    std::string path;
    std::string pointer;
  };

  std::string file_;
  AssetLookup* assets_;
  bool nodeReferences_;
  std::vector<AssetError> errors_;
  std::vector<AssetError> warnings_;
  std::vector<PendingReference> pending_;
};

}  // namespace engine
