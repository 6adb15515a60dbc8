/*
 * Turns the calling thread's stack into text: glibc captures the addresses and describes them, and
 * Frame rewrites each description as one line. Install registers this with the console log as its
 * source of stacks.
 */
#include "devices/system/ExecinfoBacktrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/core/Debug.h"

namespace devices {

namespace {

// "module(symbol+0x1f) [0x...]" or "module(+0x1f) [0x...]" as one readable line.
std::string Frame(std::string_view raw) {
  const auto open = raw.find('(');
  // Searched from the parenthesis on, so that a plus in the module's path, as in libstdc++.so.6,
  // is not taken for the offset's.
  const auto plus = raw.find('+', open == std::string_view::npos ? 0 : open);
  const auto close = raw.find(')', plus == std::string_view::npos ? 0 : plus);
  if (open == std::string_view::npos || plus == std::string_view::npos || close == std::string_view::npos) {
    return "at " + std::string(raw);
  }
  const std::string module(raw.substr(0, open));
  const std::string symbol(raw.substr(open + 1, plus - open - 1));
  const std::string offset(raw.substr(plus + 1, close - plus - 1));
  if (symbol.empty()) return "at " + module + "+" + offset;
  int status = 0;
  // "app(_Z3foov+0x1f)" becomes "at foo() in app"; a name that is not mangled, such as main, fails
  // here and is printed as it stands.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return "at " + (status == 0 && name ? std::string(name.get()) : symbol) + " in " + module;
}

}  // namespace

std::string ExecinfoBacktrace::Describe(int skip) {
  constexpr int kMaxFrames = 48;
  void* frames[kMaxFrames];
  // A stack deeper than the array loses its outermost frames.
  const int count = backtrace(frames, kMaxFrames);
  // One malloc block holds the pointers and their strings, so a single free releases everything.
  std::unique_ptr<char*, void (*)(void*)> names(backtrace_symbols(frames, count), std::free);
  std::string out;
  if (!names) return out;
  // Frame 0 is this function.
  for (int i = 1 + skip; i < count; ++i) {
    out += Frame(names.get()[i]);
    out += '\n';
  }
  return out;
}

void ExecinfoBacktrace::Install() {
  // The source's own frame and Debug::Backtrace's are left out.
  engine::Debug::SetBacktraceSource([] { return Describe(2); });
}

}  // namespace devices
