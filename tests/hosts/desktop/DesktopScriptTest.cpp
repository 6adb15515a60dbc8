#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "hosts/desktop/DesktopConsole.h"
#include "hosts/desktop/DesktopScript.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
#include "tests/hosts/desktop/WidgetScene.h"

namespace {

// A script of the headless language run in the window: its answers, error lines and exit status.
struct ScriptRun {
  std::string out;
  int status = 0;
  int pings = 0;
};

ScriptRun RunScript(const std::string& text, bool keepGoing) {
  DesktopTestHost host;
  EXPECT_EQ(host->error(), "");
  WidgetScene::Build(host->engine());
  std::ostringstream out;
  DesktopScript script(*host, out, keepGoing);
  host->console().SetScriptTap([&script](std::string_view line) { script.Line(line); });
  std::istringstream in(text);
  ScriptRun run;
  run.status = script.Run(in);
  host->console().SetScriptTap(nullptr);
  run.out = out.str();
  run.pings = static_cast<int>(std::count(host.lines().begin(), host.lines().end(), "Ping clicked"));
  return run;
}

// The commands of scripted use act on the window's app as in the headless host: a tap reaches
// the button under the target, `until` waits for the app's line, `now` answers, `quit` ends the
// script; a failing command is reported with its line and ends the script unless told to go on.
TEST(DesktopScriptTest, RunsTheHeadlessCommandsOfScriptedUse) {
  const std::string script =
      "# pairing would come here\n"
      "frames 2\n"
      "tap ButtonPing\n"
      "until \"Ping clicked\" 2\n"
      "never \"Ping clicked\" 0.5\n"
      "now\n"
      "tap NoSuchNode\n"
      "link StartBLE\n"
      "until \"never printed\" 0.3\n"
      "quit\n"
      "tap ButtonPing\n";
  struct Case {
    const char* name;
    bool keepGoing;
    int status;
    std::vector<std::string> printed;
    std::vector<std::string> notPrinted;
  };
  for (const Case& c : {Case{"keep going", true, DesktopHost::kFailed,
                             {"now: ", "error: line 7: tap: ", "error: line 8: 'link' is not one of the desktop's",
                              "error: line 9: until: 'never printed' was not printed within 0.3 s"},
                             {}},
                        Case{"first failure ends it", false, DesktopHost::kFailed, {"now: ", "error: line 7: "}, {"line 8"}}}) {
    SCOPED_TRACE(c.name);
    ScriptRun run = RunScript(script, c.keepGoing);
    EXPECT_EQ(run.status, c.status);
    for (const std::string& text : c.printed) EXPECT_NE(run.out.find(text), std::string::npos) << text << " in\n" << run.out;
    for (const std::string& text : c.notPrinted) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
    EXPECT_EQ(run.pings, 1) << "the tap after quit is not run";
  }
  ScriptRun clean = RunScript("tap ButtonPing\nwait 0.2\nquit\n", false);
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.pings, 1);
}

}  // namespace
