/*
 * Drives HeadlessHost in three ways: whole scripts through Run, single commands through Execute,
 * and command line arguments through Main. Results are judged by the exit status or return value
 * and by the text in an output stream, so the wording and line numbers of messages are part of
 * what is tested. Waits pass in virtual time as the host runs frames. The script tests add a
 * ticker that logs once a second, which gives 'until' and 'never' lines to look for.
 */
#include "hosts/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <sstream>

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "hosts/headless/HeadlessApp.h"
#include "tests/devices/system/TempDir.h"

namespace {

// Logs "second N" each time a whole virtual second has passed, so scripts have lines to wait for.
class SecondTicker : public engine::Component {
  DODA_COMPONENT(SecondTicker)
 public:
  void Update() override {
    // The small addition makes up for rounding in summed frame times: 1.9999999 counts as 2 and
    // not as 1.
    int whole = static_cast<int>(engine::Time::unscaledTime() + 1e-6);
    // Logs a second once, however many frames fall into it. A frame that jumps from 1 to 3 logs
    // just "second 3".
    if (whole > last_) {
      last_ = whole;
      engine::Debug::Log(fmt::format("second {}", whole));
    }
  }

 private:
  // Starting at 0 means "second 0" is never logged.
  int last_ = 0;
};

class HeadlessHostTest : public ::testing::Test {
 protected:
  // Runs a script on an app with no toy; returns the exit status, the output in out_.
  int Run(const std::string& script, bool keepGoing = false, bool logTime = false, bool prompt = false) {
    HeadlessOptions o;
    o.headless = true;
    o.toy = HeadlessOptions::ToyKind::None;
    o.dataDir = dir_.path();
    o.keepGoing = keepGoing;
    o.logTime = logTime;
    // The host's own machinery, on an app without scenes (a scene switch would drop the ticker).
    o.noAssets = true;
    HeadlessHost host(o, out_);
    // Added before the script runs, so the ticker sees the first frame. Its count starts anew with
    // each call of Run, while out_ keeps the text of earlier calls until a test clears it.
    host.app().engine().CreateNode("Ticker")->AddComponent<SecondTicker>();
    std::istringstream in(script);
    return host.Run(in, prompt);
  }
  std::string Output() const { return out_.str(); }

  TempDir dir_;
  std::ostringstream out_;
};

TEST_F(HeadlessHostTest, AScriptThatRunsToItsEndExitsZero) {
  // Unquoted, the last 2 is a time limit, as UntilTextParsing shows. The text looked for is
  // "second", which the wait has already printed.
  EXPECT_EQ(Run("# waits\n\nwait 2\nuntil second 2\n"), 0);
  EXPECT_NE(Output().find("second 1\nsecond 2\n"), std::string::npos);
}

TEST_F(HeadlessHostTest, TheFirstFailureEndsTheRunWithItsLineNumber) {
  EXPECT_EQ(Run("wait 1\n# comment\nwait soon\nwait 5\n"), HeadlessHost::kFailed);
  EXPECT_NE(Output().find("error: line 3: usage: wait S (seconds, 0 or more)\n"), std::string::npos);
  // Line 4 never ran.
  EXPECT_EQ(Output().find("second 2"), std::string::npos);
}

TEST_F(HeadlessHostTest, KeepGoingReportsEveryFailureAndFailsAtTheEnd) {
  EXPECT_EQ(Run("bogus\nwait 1\ntap MakeMeDo.buttonPartyMode\nfocus maybe\nwait 1\n", true), HeadlessHost::kFailed);
  const std::string out = Output();
  EXPECT_NE(out.find("error: line 1: unknown command 'bogus' (try 'help')\n"), std::string::npos);
  EXPECT_NE(out.find("error: line 3: tap: unknown target 'MakeMeDo': "), std::string::npos);
  EXPECT_NE(out.find("error: line 4: usage: focus on|off\n"), std::string::npos);
  EXPECT_NE(out.find("second 2\n"), std::string::npos);
}

TEST_F(HeadlessHostTest, UntilCountsOnlyLinesSinceThePreviousMatch) {
  // "second 1" was printed during the wait: the first until finds it at once. The second one
  // must not find it again and fails after its own 0.5 s.
  EXPECT_EQ(Run("wait 1.5\nuntil second 1\nuntil second 1 0.5\n"), HeadlessHost::kFailed);
  const std::string out = Output();
  EXPECT_NE(out.find("error: line 3: until: 'second 1' was not printed within 0.5 s\n"), std::string::npos);
  // The failing 'until' ran from 1.5 s to 2 s, long enough for the next tick.
  EXPECT_NE(out.find("second 2\n"), std::string::npos);
}

TEST_F(HeadlessHostTest, UntilLeavesLinesAfterItsMatchForTheNextOne) {
  // A limit of 0 leaves no time for new lines, so both texts must come from the wait. The first
  // match stops at "second 1"; the second search passes over "second 2" to reach "second 3".
  EXPECT_EQ(Run("wait 3\nuntil second 1 0\nuntil second 3 0\n"), 0);
}

TEST_F(HeadlessHostTest, UntilRunsFramesOnlyUntilTheLineAppears) {
  // The quotes keep the 2 as part of the text, and 5 is the limit. The run must stop at the match,
  // well before the limit.
  EXPECT_EQ(Run("until \"second 2\" 5\n"), 0);
  EXPECT_EQ(Output().find("second 3"), std::string::npos);
}

TEST_F(HeadlessHostTest, UntilTextParsing) {
  struct Case {
    std::string line;
    std::string error;  // empty: succeeds
  };
  // Quotes keep blanks and digits in the text, and what follows the closing quote must be a
  // number.
  const std::vector<Case> cases = {
      {"until second", ""},
      {"until \"second \" 2", ""},
      {"until \"second 1\"", ""},
      {"until \"never", "until: the quoted text has no closing '\"'"},
      {"until \"never\" soon", "usage: until TEXT [S]"},
      {"until", "usage: until TEXT [S]"},
      // A trailing number is the time limit, and the rest is the text.
      {"until never 0.25", "until: 'never' was not printed within 0.25 s"},
  };
  for (const Case& c : cases) {
    out_.str("");
    int status = Run(c.line + "\n");
    if (c.error.empty()) {
      EXPECT_EQ(status, 0) << c.line << "\n" << Output();
    } else {
      EXPECT_NE(Output().find("error: line 1: " + c.error + "\n"), std::string::npos) << c.line << "\n" << Output();
    }
  }
}

TEST_F(HeadlessHostTest, NeverFailsOnlyWhenItsLineIsPrintedMeanwhile) {
  // The first command covers 0 to 0.5 s, before any tick. The second covers 0.5 to 1.5 s, and
  // "second 1" falls into it.
  EXPECT_EQ(Run("never second 0.5\nnever \"second 1\" 1\n"), HeadlessHost::kFailed);
  EXPECT_EQ(Output().find("error: line 1:"), std::string::npos);
  EXPECT_NE(Output().find("error: line 2: never: 'second 1' was printed (1 of 1 lines in 1 s)\n"), std::string::npos)
      << Output();
}

TEST_F(HeadlessHostTest, LogTimePrefixesLogLinesButNotAnswers) {
  EXPECT_EQ(Run("wait 1\nprefs\nbogus\n", false, true), HeadlessHost::kFailed);
  EXPECT_NE(Output().find("[t=1.000] second 1\n"), std::string::npos) << Output();
  // The error follows a line break directly, so it carries no time stamp.
  EXPECT_NE(Output().find("\nerror: line 3:"), std::string::npos);
}

TEST_F(HeadlessHostTest, PromptShowsBeforeEachLineAndSurvivesErrors) {
  // With a prompt, a failed command neither ends the run nor changes the exit status, even though
  // keepGoing is off.
  EXPECT_EQ(Run("bogus\nwait 1\n", false, false, true), 0);
  EXPECT_EQ(Output().substr(0, 6), "doda> ");
  EXPECT_NE(Output().find("error: line 1: unknown command 'bogus'"), std::string::npos);
  EXPECT_NE(Output().find("second 1"), std::string::npos);
}

TEST_F(HeadlessHostTest, QuitEndsTheScript) {
  // Had "bogus" been run, the status would be kFailed.
  EXPECT_EQ(Run("quit\nbogus\n"), 0);
}

TEST_F(HeadlessHostTest, DeviceOverridesWhatDeviceInformationReports) {
  HeadlessOptions o;
  o.toy = HeadlessOptions::ToyKind::None;
  o.dataDir = dir_.path();
  {
    HeadlessHost host(o, out_);
    // Execute takes one command and the line number to use in its error message, and returns
    // whether it succeeded. The value is the rest of the line, so it may contain blanks.
    EXPECT_TRUE(host.Execute("device model Pixel 7 Pro", 1));
    EXPECT_TRUE(host.Execute("device language German", 2));
    EXPECT_TRUE(host.Execute("device id 0123-4567", 3));
    EXPECT_TRUE(host.Execute("device locale de-DE", 4));
    EXPECT_TRUE(host.Execute("device os Android OS 13 / API-33", 5));
    EXPECT_EQ(engine::SystemInfo::deviceModel(), "Pixel 7 Pro");
    EXPECT_EQ(engine::SystemInfo::systemLanguage(), engine::SystemLanguage::German);
    EXPECT_EQ(engine::SystemInfo::deviceUniqueIdentifier(), "0123-4567");
    EXPECT_EQ(engine::SystemInfo::locale(), "de-DE");
    EXPECT_EQ(engine::SystemInfo::operatingSystem(), "Android OS 13 / API-33");
    // From here on the commands must fail: an unknown language, an unknown property and a missing
    // value.
    EXPECT_FALSE(host.Execute("device language Klingon", 6));
    EXPECT_FALSE(host.Execute("device colour red", 7));
    EXPECT_FALSE(host.Execute("device model", 8));
  }
  EXPECT_NE(Output().find("error: line 6: device language: unknown language 'Klingon'"), std::string::npos);
  EXPECT_NE(Output().find("error: line 7: usage: device os|model|id|language|locale TEXT"), std::string::npos);
  // The host's overrides end with it.
  EXPECT_NE(engine::SystemInfo::deviceModel(), "Pixel 7 Pro");
}

TEST_F(HeadlessHostTest, PrefsListsEveryKeyInTheDataDir) {
  HeadlessOptions o;
  o.toy = HeadlessOptions::ToyKind::None;
  o.dataDir = dir_.path();
  {
    HeadlessHost host(o, out_);
    engine::PlayerPrefs::SetString("PreferredDeviceId", "D0:0D:A0:00:00:01");
    engine::PlayerPrefs::SetInt("Volume", 7);
    EXPECT_TRUE(host.Execute("prefs", 1));
  }
  // Keys are listed in alphabetical order, one per line.
  EXPECT_NE(Output().find("PreferredDeviceId = D0:0D:A0:00:00:01\nVolume = 7\n"), std::string::npos) << Output();
  // They were written to the store in the data folder: a second run sees them.
  out_.str("");
  {
    // The first host is gone by now, so the value can come only from what was stored on disk.
    HeadlessHost host(o, out_);
    EXPECT_TRUE(host.Execute("prefs", 1));
  }
  EXPECT_NE(Output().find("Volume = 7\n"), std::string::npos);
}

TEST_F(HeadlessHostTest, PrefsSetAndDeleteStoreWhatTheyAreGiven) {
  HeadlessOptions o;
  o.toy = HeadlessOptions::ToyKind::None;
  o.dataDir = dir_.path();
  HeadlessHost host(o, out_);
  struct Case {
    const char* line;
    const char* error;  // empty: succeeds
  };
  // Order matters: the rejected lines come after valid ones for the same keys, so the final
  // listing also shows that a failed set leaves the old value. 3000000000 is above the 32-bit
  // maximum of 2147483647.
  const Case cases[] = {
      {"prefs set Name text two  words", ""},
      {"prefs set Count int -12", ""},
      {"prefs set Level float inf", ""},
      {"prefs set Gone int 1", ""},
      {"prefs delete Gone", ""},
      {"prefs set Count int 3000000000", "prefs set Count int 3000000000: expected a 32-bit whole number"},
      {"prefs set Level float loud", "prefs set Level float loud: expected a number (nan and inf allowed)"},
      {"prefs set Level bool true", "usage: prefs, prefs set KEY int|float|text VALUE, prefs delete KEY"},
      {"prefs set Level", "usage: prefs"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // n goes up inside the call, so the message below expects the same number.
    EXPECT_EQ(host.Execute(c.line, ++n), *c.error == 0) << c.line;
    if (*c.error) {
      EXPECT_NE(Output().find(fmt::format("error: line {}: {}", n, c.error)), std::string::npos) << Output();
    }
  }
  out_.str("");
  EXPECT_TRUE(host.Execute("prefs", 99));
  // "Gone" is missing because it was deleted, and the double blank in Name is kept.
  EXPECT_EQ(Output(), "Count = -12\nLevel = inf\nName = two  words\n");
}

TEST(HeadlessHostToy, ToyLinkAndBluetoothCommandsReportTheirErrors) {
  TempDir dir;
  std::ostringstream out;
  HeadlessOptions o;
  o.dataDir = dir.path();
  struct Case {
    std::string line;
    std::string error;  // empty: succeeds
  };
  // The device id has to be set before "toy accepts this", which derives the accepted id from it:
  // 0123-4567-89ab-cdef becomes 0123456789AB, the first twelve digits without dashes and in
  // capitals.
  const std::vector<Case> cases = {
      {"device id 0123-4567-89ab-cdef", ""},
      // Before any frame: this phone's id comes from the device information.
      {"toy accepts this", ""},
      {"toy battery 300", "toy: "},
      {"toy sensor elbow", "toy: "},
      {"toy", "usage: toy "},
      {"bluetooth maybe", "usage: bluetooth on|off"},
      {"link Bogus", "link Bogus: unknown link operation 'Bogus'"},
      {"link PlaySequence x",
       "link PlaySequence: usage: PlaySequence(HLSequences hLSequence) | PlaySequence(byte sequenceType, short index)"},
  };
  {
    HeadlessHost host(o, out);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(host.Execute(cases[i].line, static_cast<int>(i + 1)), cases[i].error.empty()) << cases[i].line;
      if (!cases[i].error.empty()) {
        // The output grows over all cases, and the line number ties each message to its own case.
        EXPECT_NE(out.str().find(fmt::format("error: line {}: {}", i + 1, cases[i].error)), std::string::npos)
            << cases[i].line << "\n" << out.str();
      }
    }
    ASSERT_TRUE(host.Execute("state", 99));
    // 'link' alone lists the operations, one a line with their signatures.
    ASSERT_TRUE(host.Execute("link", 100));
  }
  EXPECT_NE(out.str().find("\nPlaySequence(HLSequences hLSequence) | PlaySequence(byte sequenceType, short index)\n"),
            std::string::npos)
      << out.str();
  // Battery still reads 200 after the refused 300, and the refused link commands have left the
  // link unconnected.
  EXPECT_NE(out.str().find("link: connected=false authenticated=false hw=BLE_HW_UNKNOWN address=none "
                           "disableBabbleBack=true isStayingInAppMode=true\n"
                           "toy: mode=Default battery=200 alarm=off accepted=0123456789AB"),
            std::string::npos)
      << out.str();
}

TEST(HeadlessHostToy, ALinkCallBeforeAnyFrameFindsTheAppStarted) {
  TempDir dir;
  std::ostringstream out;
  HeadlessOptions o;
  o.dataDir = dir.path();
  HeadlessHost host(o, out);
  EXPECT_TRUE(host.Execute("link StartScanningForToy false", 1));
  // The quotes keep the blank at the end of the text.
  EXPECT_TRUE(host.Execute("until \"Tx: 50 8D \" 3", 2)) << out.str();
  // Compares positions in the output: the manager has to start before the scan is requested. If
  // its line were absent, find would return npos, the largest value, and the check would fail.
  EXPECT_LT(out.str().find("BLEManager Start"), out.str().find("ble StartScanningForToy"));
}

// The answers a program driving the app reads: the virtual clock, and per link of the radio the
// subscriptions, the writes sent and those the toy took in, and how it ended.
TEST(HeadlessHostToy, NowAndTrafficAnswerTheClockAndEachLink) {
  TempDir dir;
  std::ostringstream out;
  HeadlessOptions o;
  o.dataDir = dir.path();
  o.noAssets = true;
  {
    HeadlessHost host(o, out);
    ASSERT_TRUE(host.Execute("link StartScanningForToy false", 1));
    ASSERT_TRUE(host.Execute("until \"Tx: 50 8D \" 3", 2)) << out.str();
    // The link is cut after its first write, and the wait then runs frames before the counters are
    // read.
    ASSERT_TRUE(host.Execute("toy drop", 3));
    ASSERT_TRUE(host.Execute("wait 0.5", 4));
    ASSERT_TRUE(host.Execute("now", 5));
    ASSERT_TRUE(host.Execute("traffic", 6));
    EXPECT_FALSE(host.Execute("traffic all", 7));
  }
  EXPECT_NE(out.str().find("\nnow: "), std::string::npos) << out.str();
  // The one write is the two bytes 50 8D, hence writes=1 and bytes=2, with the same figures on the
  // toy's side. A dropped link stays listed with its counters and the reason it ended.
  EXPECT_NE(out.str().find("\ntraffic: links=1\n"
                           "link 1: up=true subscriptions=1 writes=1 bytes=2 delivered=1 deliveredBytes=2 "
                           "toySubscriptions=1 end=lost: dropped\n"),
            std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("error: line 7: usage: traffic"), std::string::npos) << out.str();

  // A second stream keeps this host's messages apart from those checked above.
  std::ostringstream none;
  o.toy = HeadlessOptions::ToyKind::None;
  HeadlessHost host(o, none);
  EXPECT_FALSE(host.Execute("traffic", 1));
  EXPECT_NE(none.str().find("error: line 1: traffic: there is no radio (--toy none)"), std::string::npos);
}

TEST(HeadlessHostMain, OptionErrorsHelpAndUnbuiltBackends) {
  struct Case {
    std::vector<std::string_view> args;
    int status;
    std::string_view out;
    std::string_view err;
  };
  // Bad options give status 2 and a message on the error stream. In the third case --adapter comes
  // last, so no value follows it.
  const std::vector<Case> cases = {
      {{"--headless", "--help"}, 0, "usage: doda --headless", ""},
      {{"--headless", "--fps", "0"}, 2, "", "doda: --fps 0: expected a whole number from 1 to 10000\n"},
      {{"--headless", "--toy", "bluez", "--adapter"}, 2, "", "doda: --adapter needs a value\n"},
      {{"--headless", "--toy", "none", "--script", "/nonexistent/x.doda"}, 2, "",
       "doda: cannot open the script /nonexistent/x.doda\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(HeadlessHost::Main(c.args, in, out, err, false), c.status);
    // Compared as a prefix, so the help text can grow; an empty expectation matches whatever was
    // printed.
    EXPECT_EQ(out.str().substr(0, c.out.size()), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

}  // namespace

namespace {

TEST(HeadlessHostScenes, ATargetAskedForTooEarlySaysWhatMakesItExist) {
  TempDir dir;
  std::ostringstream out;
  // noAssets stays unset because this test is about scenes that load later.
  HeadlessOptions o;
  o.dataDir = dir.path();
  o.toy = HeadlessOptions::ToyKind::None;
  HeadlessHost host(o, out);
  EXPECT_FALSE(host.Execute("tap MakeMeDo.buttonPartyMode", 1));
  EXPECT_NE(out.str().find("(slots: none; types: BLEManager; top nodes: BLEManager); no frame has run yet and the "
                           "scenes load with the first one: run 'frames 1' or 'wait S' first\n"),
            std::string::npos)
      << out.str();
  // One frame is enough to change the advice: the scenes have begun to load, but the main scene
  // has yet to follow the splash video, so the hint now names a line to wait for.
  ASSERT_TRUE(host.Execute("frames 1", 2));
  EXPECT_FALSE(host.Execute("show MakeMeDo", 3));
  EXPECT_NE(out.str().find("; the screen manager is not loaded yet (the main scene follows the splash video): wait "
                           "for it first, e.g. 'until \"Korvane application Initilize\" 6'\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
