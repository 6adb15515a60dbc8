/*
 * Feeds argument lists and a made-up environment to the option parser and checks the fields or the
 * error text that come back. Parse supplies an environment holding nothing but HOME, so the real
 * one cannot change an expected folder. A successful parse fills options; a refused one leaves it
 * empty and gives the reason in error. Tests assert options before dereferencing it, because
 * reading an empty optional is undefined.
 */
#include "hosts/headless/HeadlessOptions.h"
#include "hosts/headless/HeadlessOptionsParse.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The map is captured by value, so the returned function stays usable after the argument is gone.
// A name missing from the map gives nullopt, while one mapped to "" gives an empty string, which
// lets a test tell unset from set but empty.
HeadlessOptions::GetEnv Env(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

HeadlessOptionsParse Parse(std::vector<std::string_view> args) {
  return HeadlessOptions::Parse(args, Env({{"HOME", "/home/u"}}));
}

TEST(HeadlessOptions, DefaultsMatchTheContract) {
  auto r = Parse({"--headless"});
  ASSERT_TRUE(r.options) << r.error;
  const HeadlessOptions& o = *r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_TRUE(o.script.empty());
  EXPECT_EQ(o.toy, HeadlessOptions::ToyKind::Sim);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.fps, 60);
  EXPECT_EQ(o.dataDir, "/home/u/.local/share/doda");
  EXPECT_FALSE(o.logTime);
  EXPECT_FALSE(o.keepGoing);
}

TEST(HeadlessOptions, ARelativeDataFolderIsMadeAbsoluteOnce) {
  // Paths made from it reach devices that read relative paths from elsewhere (the movie
  // player from the assets).
  auto r = Parse({"--headless", "--data-dir", "d/./data"});
  ASSERT_TRUE(r.options) << r.error;
  // The comparison is by spelling, so the "." in the middle must have been removed as well as the
  // current folder put in front.
  EXPECT_EQ(r.options->dataDir, std::filesystem::current_path() / "d/data");
}

TEST(HeadlessOptions, EveryOptionIsRead) {
  // Both spellings of a value are covered: as the next argument and after "=" (--fps=30). The seed
  // is the largest accepted, 2^32 - 1; one more is refused further down.
  auto r = Parse({"--headless", "--script", "-", "--toy", "sim:/tmp/toy.sock", "--seed", "4294967295", "--fps=30",
                  "--data-dir", "/d", "--log-time", "--keep-going"});
  ASSERT_TRUE(r.options) << r.error;
  const HeadlessOptions& o = *r.options;
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.toy, HeadlessOptions::ToyKind::SimSocket);
  EXPECT_EQ(o.toySocket, "/tmp/toy.sock");
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.fps, 30);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_TRUE(o.logTime);
  EXPECT_TRUE(o.keepGoing);
}

// An empty assets path has two meanings, not given and "none", and noAssets is what tells them
// apart.
TEST(HeadlessOptions, AssetsFolderOrNone) {
  auto unset = Parse({});
  ASSERT_TRUE(unset.options);
  EXPECT_TRUE(unset.options->assets.empty());
  EXPECT_FALSE(unset.options->noAssets);
  auto folder = Parse({"--assets", "tests/assets"});
  ASSERT_TRUE(folder.options);
  EXPECT_EQ(folder.options->assets, "tests/assets");
  EXPECT_FALSE(folder.options->noAssets);
  auto none = Parse({"--assets=none"});
  ASSERT_TRUE(none.options);
  EXPECT_TRUE(none.options->assets.empty());
  EXPECT_TRUE(none.options->noAssets);
}

TEST(HeadlessOptions, ToyKinds) {
  struct Case {
    std::string_view arg;
    HeadlessOptions::ToyKind kind;
  };
  for (const Case& c : {Case{"sim", HeadlessOptions::ToyKind::Sim}, Case{"none", HeadlessOptions::ToyKind::None},
                        Case{"bluez", HeadlessOptions::ToyKind::Bluez}}) {
    auto r = Parse({"--toy", c.arg});
    ASSERT_TRUE(r.options) << c.arg;
    EXPECT_EQ(r.options->toy, c.kind) << c.arg;
  }
  auto adapter = Parse({"--toy", "bluez", "--adapter", "hci1"});
  ASSERT_TRUE(adapter.options);
  EXPECT_EQ(adapter.options->adapter, "hci1");
  EXPECT_TRUE(Parse({"--toy", "bluez"}).options->adapter.empty());
}

TEST(HeadlessOptions, BadArgumentsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view error;
  };
  // A missing value and an empty one ("--assets" and "--assets=") have different messages. In
  // "--toy sim::" the first colon belongs to the argument and the second to the message.
  const std::vector<Case> cases = {
      {{"--fps", "0"}, "--fps 0: expected a whole number from 1 to 10000"},
      {{"--fps", "sixty"}, "--fps sixty: expected a whole number from 1 to 10000"},
      {{"--seed", "-1"}, "--seed -1: expected a whole number from 0 to 4294967295"},
      {{"--seed", "4294967296"}, "--seed 4294967296: expected a whole number from 0 to 4294967295"},
      {{"--toy", "sim:"}, "--toy sim:: expected sim, sim:PATH, none or bluez"},
      {{"--toy", "real"}, "--toy real: expected sim, sim:PATH, none or bluez"},
      {{"--script"}, "--script needs a value"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--assets"}, "--assets needs a value"},
      {{"--assets="}, "--assets needs a folder"},
      {{"--adapter="}, "--adapter needs an adapter name (hci0)"},
      {{"--log-time=yes"}, "--log-time takes no value"},
      {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
      {{"extra"}, "unknown option 'extra' (see --help)"},
  };
  for (const Case& c : cases) {
    auto r = Parse(c.args);
    EXPECT_FALSE(r.options) << c.error;
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(HeadlessOptions, DefaultDataDirPrefersXdgDataHome) {
  EXPECT_EQ(HeadlessOptions::DefaultDataDir(Env({{"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}})), "/x/doda");
  // An XDG_DATA_HOME that is set but empty counts as unset, so the folder comes from HOME.
  EXPECT_EQ(HeadlessOptions::DefaultDataDir(Env({{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}})),
            "/home/u/.local/share/doda");
}

}  // namespace
