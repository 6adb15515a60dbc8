#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

// The headless host's standard output: every console line of the app as it happens (with
// "[t=S.SSS] " in front under --log-time), command answers and error lines. It also remembers
// the console lines printed since the last `until` matched, for the next `until` to search.
class HeadlessConsole : public engine::ILogOutput {
 public:
  // now gives the virtual seconds printed under --log-time.
  HeadlessConsole(std::ostream& out, bool logTime, std::function<double()> now);

  void Write(engine::LogType type, std::string_view message) override;
  // Prints a line that is not the app's console log but reads with it (the radio's log channel,
  // the toy's lines), counted for `until` like a console line.
  void Line(std::string_view message);
  // Prints a command's answer (never searched by `until`).
  void Answer(std::string_view text);
  // Prints text as it is (the prompt), flushed.
  void Raw(std::string_view text);

  // Looks for a console line containing text among those not yet consumed by an earlier
  // match, from where `cursor` says on (a search that goes on frame after frame keeps its
  // cursor; start at 0). When found, that line and every line before it are consumed and lines
  // printed after it stay for the next search; otherwise cursor moves past the lines searched.
  bool ConsumeThrough(std::string_view text, std::size_t& cursor);
  // Forgets every line printed so far (after a failed `until`).
  void ConsumeAll() {
    first_ += pending_.size();
    pending_.clear();
  }
  // Counts the lines containing a text that are printed while it exists (for `never`).
  class Watch {
   public:
    Watch(HeadlessConsole& console, std::string text, std::size_t& count);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    friend class HeadlessConsole;
    HeadlessConsole& console_;
    std::string text_;
    std::size_t& count_;
  };

  // Console lines printed so far.
  std::size_t linesPrinted() const { return printed_; }

 private:
  // Lines waiting for an `until`; the oldest go beyond this many.
  static constexpr std::size_t kMaxPending = 100000;

  std::ostream& out_;
  bool logTime_;
  std::function<double()> now_;
  std::deque<std::string> pending_;
  // How many lines went before pending_.front() (consumed or dropped).
  std::size_t first_ = 0;
  std::size_t printed_ = 0;
  Watch* watch_ = nullptr;
};
