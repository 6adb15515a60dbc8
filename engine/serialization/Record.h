#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Fields;

// Base of the asset record types (a prank list, a language record): plain data loaded by name
// from assets/records, declaring its fields with Describe like a component does. Give each
// record type DODA_RECORD(T) and register it in the RecordRegistry.
class Record {
 public:
  virtual ~Record() = default;

  // The class name (given by DODA_RECORD).
  virtual std::string_view TypeName() const { return "Record"; }
  // Declares the record's fields: f("pranks", pranks)("title", title)...
  virtual void Describe(Fields&) {}

  // The asset name the record was loaded as ("PremadePrankList"); empty for one made in code.
  const std::string& assetName() const { return assetName_; }
  void SetAssetName(std::string name) { assetName_ = std::move(name); }

 private:
  std::string assetName_;
};

}  // namespace engine

// Declares a record's type name.
#define DODA_RECORD(T)                                              \
 public:                                                            \
  static constexpr std::string_view StaticTypeName() { return #T; } \
  std::string_view TypeName() const override { return #T; }         \
                                                                    \
 private:
