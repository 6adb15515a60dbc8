/*
 * Answers static Java calls by comparing class and method names, with no Java runtime behind them.
 * The constructor turns slashes into dots, and both comparisons rely on that form. A call that
 * matches nothing is logged as a warning, so it shows up in the log instead of stopping the app.
 */
#include "engine/platform/AndroidJavaClass.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/platform/SystemInfo.h"

namespace engine {

namespace {

// "java/util/Locale" and "java.util.Locale" name the same class.
std::string DottedName(std::string_view name) {
  std::string dotted(name);
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  return dotted;
}

}  // namespace

AndroidJavaClass::AndroidJavaClass(std::string_view className) : className_(DottedName(className)) {}

AndroidJavaObject AndroidJavaClass::CallStaticObject(std::string_view method) const {
  // The returned object carries only the class name, which is what its CallString compares to
  // answer getLanguage.
  if (className_ == "java.util.Locale" && method == "getDefault") return AndroidJavaObject(className_);
  Debug::LogWarning(fmt::format("AndroidJavaClass: no stand-in for {}.{}()", className_, method));
  return {};
}

void AndroidJavaClass::CallStatic(std::string_view method, const AndroidJavaObject& argument) const {
  // The maker's keyboard closer: this machine has no on-screen keyboard, so there is nothing to close.
  if (className_ == "com.korvane.nativekeyboardlibrary.CloseNativeKeyboard" && method == "CloseKeyboard") {
    Debug::Log(fmt::format("AndroidJavaClass: {}.{}({})", className_, method, argument.className()));
    return;
  }
  Debug::LogWarning(fmt::format("AndroidJavaClass: no stand-in for {}.{}({})", className_, method, argument.className()));
}

// Made afresh on each call; just its class name is set, and CallStatic writes that to the log.
AndroidJavaObject AndroidJavaClass::CurrentActivity() { return AndroidJavaObject("android.app.Activity"); }

}  // namespace engine
