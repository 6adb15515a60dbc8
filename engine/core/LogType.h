#pragma once
#include <string_view>

namespace engine {

// Severity of a console line, in the order the app's log subscription reports them.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The name of a log type ("Error", "Warning", ...).
std::string_view ToString(LogType type);

}  // namespace engine
