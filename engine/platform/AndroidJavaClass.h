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
  // Calls a static method taking one object and returning nothing; a warning for a call the
  // stand-in does not know.
  void CallStatic(std::string_view method, const AndroidJavaObject& argument) const;
  // The app's current Android activity (the object platform calls take as their context).
  static AndroidJavaObject CurrentActivity();

 private:
  std::string className_;
};

}  // namespace engine
