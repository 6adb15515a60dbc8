/*
 * Sends each line through Write, which prints it to the output set by the host, or to stderr, and
 * then calls the subscribed handlers. Output, listeners and the nesting depth live in one Console
 * object shared by the static methods. OnLogMessage adds a listener under a fresh id, and the
 * token it returns removes that id again.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace engine {

std::string_view ToString(LogType type) {
  switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Log";
}

namespace {

struct Listener {
  int id;
  std::shared_ptr<LogHandler> handler;
};

struct Console {
  ILogOutput* output = nullptr;
  std::vector<Listener> listeners;
  int nextId = 1;
  int depth = 0;
  Debug::BacktraceSource backtrace;
};

// Built on first call, so lines logged during static initialization elsewhere already find a
// console.
Console& console() {
  static Console c;
  return c;
}

}  // namespace

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
  // A caller with no stack of its own gets the one it was called on.
  if (stackTrace.empty()) {
    // Write takes a view, so the text needs a named string that lives through the call.
    const std::string here = Backtrace();
    Write(LogType::Exception, message, here);
    return;
  }
  Write(LogType::Exception, message, stackTrace);
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  Console& c = console();
  if (c.output) {
    c.output->Write(type, message);
  } else {
    // A view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  }
  // A handler that logs would recurse without end; its own lines reach the output only.
  if (c.depth > 0 || c.listeners.empty()) return;
  ++c.depth;
  // Handlers may subscribe or unsubscribe while we deliver: deliver to a snapshot.
  if (c.listeners.size() == 1) {
    // The copied pointer keeps the handler alive if it unsubscribes itself while running.
    auto h = c.listeners.front().handler;
    (*h)(message, stackTrace, type);
  } else {
    std::vector<std::shared_ptr<LogHandler>> snapshot;
    snapshot.reserve(c.listeners.size());
    for (auto& l : c.listeners) snapshot.push_back(l.handler);
    for (auto& h : snapshot) (*h)(message, stackTrace, type);
  }
  --c.depth;
}

void Debug::SetBacktraceSource(BacktraceSource source) { console().backtrace = std::move(source); }

std::string Debug::Backtrace() {
  const BacktraceSource& source = console().backtrace;
  return source ? source() : std::string();
}

Subscription Debug::OnLogMessage(LogHandler handler) {
  Console& c = console();
  int id = c.nextId++;
  c.listeners.push_back({id, std::make_shared<LogHandler>(std::move(handler))});
  return Subscription([id] {
    auto& ls = console().listeners;
    // Matching by id keeps removal right after other listeners have gone and positions have
    // shifted.
    std::erase_if(ls, [id](const Listener& l) { return l.id == id; });
  });
}

void Debug::SetOutput(ILogOutput* output) { console().output = output; }

}  // namespace engine
