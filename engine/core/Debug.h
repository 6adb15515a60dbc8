#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/LogType.h"
#include "engine/core/Subscription.h"

namespace engine {

// Where console lines end up on the host (standard output, a window's console, a file).
class ILogOutput {
 public:
  virtual ~ILogOutput() = default;
  // Writes one finished console line.
  virtual void Write(LogType type, std::string_view message) = 0;
};

// A listener of every console line: message, stack trace text, type.
using LogHandler = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;

// The console log: every line goes to the host's output and then to every subscriber.
class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // An exception's text with whatever stack trace the thrower could give (none: the stack of
  // this call, as far as the host can tell).
  static void LogException(std::string_view message, std::string_view stackTrace = {});
  // Writes one line of the given type.
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  // The host's way of describing the calling thread's stack, one frame a line (none: stacks are
  // not described; the web host has none).
  using BacktraceSource = std::function<std::string()>;
  static void SetBacktraceSource(BacktraceSource source);
  // The calling thread's stack as the host's source describes it; empty without a source.
  static std::string Backtrace();

  // Subscribes to every line from now on; the registration ends with the returned token.
  static Subscription OnLogMessage(LogHandler handler);

  // Sets the host's output (nullptr: standard error). The output must outlive its use.
  static void SetOutput(ILogOutput* output);
};

}  // namespace engine

#define DODA_STRINGIFY_(x) #x
#define DODA_STRINGIFY(x) DODA_STRINGIFY_(x)
// The place of a precondition, as the log record's stack trace text: "at path/File.cpp:42".
#define DODA_SOURCE_PLACE "at " __FILE__ ":" DODA_STRINGIFY(__LINE__)

// A precondition, written as a block at the top of a function: when `cond` holds, logs
// `message` (evaluated only then) as an error line and returns. The printed line is the message
// alone; the record's stack trace text names the file and line.
#define DODA_FAIL_COND_MSG(cond, message)                                           \
  do {                                                                              \
    if (cond) [[unlikely]] {                                                        \
      ::engine::Debug::Write(::engine::LogType::Error, (message), DODA_SOURCE_PLACE); \
      return;                                                                       \
    }                                                                               \
  } while (false)

// The same for a function with a result: returns `value` when `cond` holds.
#define DODA_FAIL_COND_V_MSG(cond, value, message)                                  \
  do {                                                                              \
    if (cond) [[unlikely]] {                                                        \
      ::engine::Debug::Write(::engine::LogType::Error, (message), DODA_SOURCE_PLACE); \
      return value;                                                                 \
    }                                                                               \
  } while (false)
