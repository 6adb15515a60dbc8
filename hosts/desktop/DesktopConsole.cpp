/*
 * Sends each line through Put, which writes it to the file, then the terminal, then the two taps.
 * Write picks a level prefix and whether the line must be printed; Line and Notice differ just in
 * that second choice. The constructor settles whether there is a file, and without one printAll_
 * is true, so the terminal shows every line.
 */
#include "hosts/desktop/DesktopConsole.h"

#include <chrono>
#include <ctime>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "hosts/desktop/RotatingLogFile.h"

DesktopConsole::DesktopConsole(const std::filesystem::path& logFile, bool verbose) : printAll_(verbose) {
  if (logFile.empty()) {
    printAll_ = true;
    return;
  }
  file_ = std::make_unique<RotatingLogFile>(logFile);
  if (!file_->ok()) {
    // Nothing may be lost: without the file the terminal gets everything.
    fmt::print("warning: Desktop: cannot write the log file {}; printing the whole log here\n", logFile.string());
    std::fflush(stdout);
    file_.reset();
    printAll_ = true;
  }
}

// Defined here, where RotatingLogFile is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete type.
DesktopConsole::~DesktopConsole() = default;

std::filesystem::path DesktopConsole::logFile() const { return file_ ? file_->path() : std::filesystem::path(); }

void DesktopConsole::Write(engine::LogType type, std::string_view message) {
  switch (type) {
    case engine::LogType::Warning: Put("warning: ", message, true); break;
    case engine::LogType::Error: Put("error: ", message, true); break;
    case engine::LogType::Assert: Put("assert: ", message, true); break;
    case engine::LogType::Exception: Put("exception: ", message, true); break;
    default: Put("", message, printAll_); break;
  }
}

void DesktopConsole::Line(std::string_view message) { Put("", message, printAll_); }

void DesktopConsole::Notice(std::string_view message) { Put("", message, true); }

void DesktopConsole::Put(std::string_view level, std::string_view message, bool print) {
  if (file_) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below a whole second: 5042 ms gives 42, written as 042.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    file_->Write(fmt::format("{:%Y-%m-%d %H:%M:%S}.{:03} {}{}", local, ms, level, message));
  }
  if (print || printAll_) {
    fmt::print("{}{}\n", level, message);
    std::fflush(stdout);
  }
  // Listeners get the bare message, without level or time, even when the terminal did not print
  // it.
  if (tap_) tap_(message);
  if (scriptTap_) scriptTap_(message);
}
