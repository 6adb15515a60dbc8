#include "hosts/headless/HeadlessConsole.h"

#include <fmt/format.h>

HeadlessConsole::HeadlessConsole(std::ostream& out, bool logTime, std::function<double()> now)
    : out_(out), logTime_(logTime), now_(std::move(now)) {}

void HeadlessConsole::Write(engine::LogType, std::string_view message) { Line(message); }

void HeadlessConsole::Line(std::string_view message) {
  // A message that ends its own line (a few of the link's texts do) gets no second break.
  std::string_view body = message;
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  if (logTime_) out_ << fmt::format("[t={:.3f}] ", now_ ? now_() : 0.0);
  out_ << body << '\n';
  out_.flush();
  ++printed_;
  if (watch_ && message.find(watch_->text_) != std::string_view::npos) ++watch_->count_;
  pending_.emplace_back(message);
  if (pending_.size() > kMaxPending) {
    pending_.pop_front();
    ++first_;
  }
}

void HeadlessConsole::Answer(std::string_view text) {
  out_ << text << '\n';
  out_.flush();
}

void HeadlessConsole::Raw(std::string_view text) {
  out_ << text;
  out_.flush();
}

bool HeadlessConsole::ConsumeThrough(std::string_view text, std::size_t& cursor) {
  // The cursor counts lines since the start, so it stays right when the oldest lines go.
  std::size_t i = cursor > first_ ? cursor - first_ : 0;
  for (; i < pending_.size(); ++i) {
    if (pending_[i].find(text) != std::string::npos) {
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      first_ += i + 1;
      cursor = 0;
      return true;
    }
  }
  cursor = first_ + pending_.size();
  return false;
}

HeadlessConsole::Watch::Watch(HeadlessConsole& console, std::string text, std::size_t& count)
    : console_(console), text_(std::move(text)), count_(count) {
  console_.watch_ = this;
}

HeadlessConsole::Watch::~Watch() { console_.watch_ = nullptr; }
