#pragma once
#include <string>
#include <string_view>

#include "engine/platform/AndroidJavaObject.h"

namespace engine {

// A Java class reached through the bridge to the phone's Java classes (see AndroidJavaObject
// for what the in-house stand-in answers). Class names may use dots or slashes.
class AndroidJavaClass {
 public:
  explicit AndroidJavaClass(std::string_view className);

  // Calls a static method without arguments that returns an object; an empty object (and a
  // warning) for a call the stand-in does not know.
  AndroidJavaObject CallStaticObject(std::string_view method) const;

 private:
  std::string className_;
};

}  // namespace engine
