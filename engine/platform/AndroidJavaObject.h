#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// An object handed back by the bridge to the phone's Java classes. This machine has no Java
// runtime, so the bridge is a small in-house stand-in that answers only the calls the app
// makes, from the engine's own device information: a java.util.Locale answers getLanguage
// from SystemInfo's locale code. Any other call logs a warning and answers nothing.
class AndroidJavaObject {
 public:
  // An object that answers nothing.
  AndroidJavaObject() = default;
  // The object's Java class name ("java.util.Locale" or "java/util/Locale").
  const std::string& className() const { return className_; }
  // True when the object stands for something (a null Java reference is empty).
  bool empty() const { return className_.empty(); }

  // Calls a method without arguments that returns a text; the empty text when there is none.
  std::string CallString(std::string_view method) const;

 private:
  friend class AndroidJavaClass;
  explicit AndroidJavaObject(std::string className) : className_(std::move(className)) {}

  std::string className_;
};

}  // namespace engine
