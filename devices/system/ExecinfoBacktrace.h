#pragma once
#include <string>

namespace devices {

// The calling thread's stack from glibc's backtrace(), for the console log's exception lines
// (engine::Debug::SetBacktraceSource): one frame a line, "at FUNCTION in MODULE" with C++ names
// demangled where the module exports them, else "at MODULE+0xOFFSET" (addr2line -e MODULE
// OFFSET names the source line of a build with debug information).
class ExecinfoBacktrace {
 public:
  // The stack, innermost frame first, without this function's own frames and the first `skip`
  // of its callers.
  static std::string Describe(int skip = 0);
  // Makes Describe the console log's backtrace source.
  static void Install();
};

}  // namespace devices
