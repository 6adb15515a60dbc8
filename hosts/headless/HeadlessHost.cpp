/*
 * Runs a headless session from argument list to exit status. Main parses the options, picks where
 * commands come from and builds a host. Run then reads lines, and Execute passes each to the
 * command table and prints a failure with its line number. The console must exist before the app,
 * which logs through it while being set up, and must outlast it.
 */
#include "hosts/headless/HeadlessHost.h"

#include <fstream>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "hosts/headless/HeadlessApp.h"
#include "hosts/headless/HeadlessCommands.h"
#include "hosts/headless/HeadlessConsole.h"
#include "hosts/headless/HeadlessOptionsParse.h"

int HeadlessHost::Main(std::span<const std::string_view> args, std::istream& in, std::ostream& out, std::ostream& err,
                       bool inIsTerminal) {
  auto parsed = HeadlessOptions::Parse(args);
  if (!parsed.options) {
    err << "doda: " << parsed.error << '\n';
    return kFailed;
  }
  const HeadlessOptions& options = *parsed.options;
  if (options.help) {
    out << HeadlessOptions::Usage();
    return 0;
  }
  std::ifstream file;
  std::istream* source = &in;
  bool prompt = false;
  // Without --script a terminal gets the prompt. With "-" prompt stays false even on a terminal,
  // so failures there end the run as in a script.
  if (options.script.empty()) {
    prompt = inIsTerminal;
  } else if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      err << "doda: cannot open the script " << options.script << '\n';
      return kFailed;
    }
    source = &file;
  }
  HeadlessHost host(options, out);
  if (!host.error().empty()) {
    err << "doda: " << host.error() << '\n';
    return kFailed;
  }
  return host.Run(*source, prompt);
}

HeadlessHost::HeadlessHost(const HeadlessOptions& options, std::ostream& out) : options_(options) {
  // app_ is still null while HeadlessApp is being constructed, so lines logged then are stamped
  // 0.000.
  console_ = std::make_unique<HeadlessConsole>(out, options.logTime,
                                               [this] { return app_ ? app_->now() : 0.0; });
  // The console comes first: setting the app up already logs.
  engine::Debug::SetOutput(console_.get());
  app_ = std::make_unique<HeadlessApp>(
      options_, [this](std::string_view line) { console_->Line(line); }, error_);
  commands_ = std::make_unique<HeadlessCommands>(*app_, *console_);
  commands_->Register(table_);
  table_.Add("Session", "quit", "quit", "end the session (the rest of a script is not run)",
             [this](const CommandLine&) -> CommandTable::Error {
               quit_ = true;
               return std::nullopt;
             });
}

// The commands refer to the app and the console, so they go first. Output is detached after the
// app, whose teardown may still log.
HeadlessHost::~HeadlessHost() {
  commands_.reset();
  app_.reset();
  engine::Debug::SetOutput(nullptr);
}

bool HeadlessHost::Execute(std::string text, int number) {
  CommandLine line(std::move(text));
  if (line.skipped()) return true;
  auto error = table_.Run(line);
  if (!error) return true;
  console_->Answer(fmt::format("error: line {}: {}", number, *error));
  return false;
}

int HeadlessHost::Run(std::istream& in, bool prompt) {
  bool failed = false;
  std::string text;
  for (int number = 1;; ++number) {
    if (prompt) console_->Raw("doda> ");
    if (!std::getline(in, text)) break;
    // At the prompt a failure is reported but leaves the exit status at 0.
    if (!Execute(std::move(text), number) && !prompt) {
      failed = true;
      if (!options_.keepGoing) return kFailed;
    }
    // Ctrl+Q in the app ends the session as `quit` does, after the command that ran it.
    if (quit_ || app_->engine().quitRequested()) break;
  }
  if (prompt) console_->Raw("\n");
  return failed ? kFailed : 0;
}
