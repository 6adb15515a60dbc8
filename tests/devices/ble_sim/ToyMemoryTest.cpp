/*
 * Runs a ToyMemory between a VirtualToy and a real file in a fresh temporary folder, and compares
 * the text on disk and the toy's state with exact values. Attach loads what the file holds into
 * the toy, and from then on changes of accepted phones and of the alarm reach the file during the
 * call that makes them. The fixture hands each memory the same path, log text and settable clock,
 * so a second toy and memory stand for a restart of the app. One test calls AtomicFile directly,
 * for what a write does with links, permissions and temporary files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devices/ble_sim/AtomicFile.h"
#include "devices/ble_sim/ToyMemory.h"
#include "toy/VirtualToy.h"

namespace {

namespace fs = std::filesystem;

// A missing file reads as empty text too, so a comparison with "" cannot tell an empty file from
// none; tests that care ask fs::exists as well.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ToyMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/doda-toy-memory-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    file = (dir / "toy-state").string();
  }
  void TearDown() override { fs::remove_all(dir); }

  // The lambdas read the fixture through this, so a later change of wall is seen by a memory
  // already made.
  ToyMemory Memory() {
    return ToyMemory(file, [this](std::string_view line) { logged += std::string(line) + "\n"; }, [this] { return wall; });
  }

  fs::path dir;
  std::string file;
  // Seconds. An alarm 5 minutes ahead is therefore stored as 1000000 + 300 = 1000300.
  double wall = 1'000'000;
  std::string logged;
};

}  // namespace

TEST_F(ToyMemoryTest, AcceptedPhonesAndAlarmSurviveANewToy) {
  auto id = VirtualToy::ParseId("AABBCCDDEEFF");
  ASSERT_TRUE(id);
  {
    // The toy is declared before the memory, so the memory is destroyed first, while the toy it is
    // attached to still exists.
    VirtualToy toy;
    ToyMemory memory = Memory();
    memory.Attach(toy);
    toy.AcceptPhone(*id);
    toy.Connect();
    toy.Advance(1.0);
    // The phone's alarm command: 5 minutes, shifted to 3.
    toy.Write(std::vector<uint8_t>{0x84, 5, 0, 0, 0, 3, 0, 0, 0});
    // Nominal time first, then the shifted one: 1000000 + 5 * 60 and 1000000 + 3 * 60. They count
    // from the wall clock, which the toy's Advance does not move.
    EXPECT_EQ(ReadAll(file), "AABBCCDDEEFF\nalarm 1000300.000 1000180.000\n");
  }
  // Of the stored 300 and 180 seconds, 240 and 120 are left, hence the 4 and 2 minutes expected
  // below.
  wall += 60;  // a minute later the app starts again
  VirtualToy toy;
  ToyMemory memory = Memory();
  memory.Attach(toy);
  ASSERT_EQ(toy.accepted().size(), 1u);
  EXPECT_EQ(VirtualToy::HexId(*toy.accepted().begin()), "AABBCCDDEEFF");
  auto state = toy.state();
  EXPECT_TRUE(state.alarmOn);
  EXPECT_EQ(state.alarmNominalMinutes, 4);
  EXPECT_EQ(state.alarmShiftedMinutes, 2);

  toy.Forget();
  EXPECT_TRUE(toy.accepted().empty());
  EXPECT_FALSE(toy.state().alarmOn);
  EXPECT_EQ(ReadAll(file), "");
}

TEST_F(ToyMemoryTest, PastAlarmAndBadLinesAreDroppedAndEraseForgets) {
  // The temporary stream closes at the end of this statement, so the text is on disk before Attach
  // reads it. One id is good; the first alarm lies 1000 seconds before wall, and the other has no
  // numbers.
  std::ofstream(file) << "123456789ABC\nnot-an-id\nalarm 999000 999000\nalarm x y\n";
  VirtualToy toy;
  ToyMemory memory = Memory();
  memory.Attach(toy);
  EXPECT_EQ(toy.accepted().size(), 1u);
  EXPECT_FALSE(toy.state().alarmOn) << "an alarm whose time passed while the toy was away";
  EXPECT_NE(logged.find("skipped 'not-an-id'"), std::string::npos) << logged;
  EXPECT_NE(logged.find("skipped 'alarm x y'"), std::string::npos) << logged;

  EXPECT_TRUE(memory.Erase());
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(memory.Erase()) << "nothing to erase is no failure";
}

TEST_F(ToyMemoryTest, AlarmTimesTheToyCannotHoldAreSkipped) {
  // Times past what the toy's 32-bit minutes hold, or no number at all, from a damaged file.
  for (const char* line : {"alarm 1e308 1e308", "alarm 1000300 inf", "alarm nan 1000300", "alarm -1e300 1e300",
                           "alarm 1000300 1e15"}) {
    // Opening truncates, so each round's file holds this one line. One usable time does not save a
    // line: 1000300 beside inf is skipped as a whole.
    std::ofstream(file) << line << "\n";
    VirtualToy toy;
    ToyMemory memory = Memory();
    // The log gathers over the rounds; cleared here, it can show the skipped line of this round
    // alone.
    logged.clear();
    memory.Attach(toy);
    toy.Advance(1.0);
    const auto state = toy.state();
    EXPECT_FALSE(state.alarmOn) << line;
    EXPECT_NE(logged.find(std::string("skipped '") + line + "'"), std::string::npos) << logged;
  }
}

TEST_F(ToyMemoryTest, AtomicWriteFollowsNoSymlinkAndLeavesNoTemporaryFile) {
  const fs::path target = dir / "precious";
  std::ofstream(target) << "keep me";
  // A symlink where the file goes, and one at the old fixed temporary name.
  fs::create_symlink(target, file);
  fs::create_symlink(target, file + ".tmp");
  // With no mask in force, the 0600 checked below must come from the write itself. The old mask is
  // put back before the first assertion that could leave the test.
  const mode_t old = ::umask(0);
  std::string error;
  const bool written = AtomicFile::Write(file, "new text\n", error);
  ::umask(old);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(ReadAll(target), "keep me");
  EXPECT_FALSE(fs::is_symlink(file)) << "the link itself is replaced";
  EXPECT_EQ(ReadAll(file), "new text\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
  EXPECT_EQ(entries, 3) << "precious, the link at .tmp and the file: no temporary file left";

  EXPECT_FALSE(AtomicFile::Write((dir / "no-such-folder" / "f").string(), "x", error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

// A prank clears the alarm twice: with nothing remembered changed, the file is not rewritten;
// a real change (another phone, an alarm) is written at once.
TEST_F(ToyMemoryTest, OnlyAChangeOfWhatIsRememberedIsWritten) {
  VirtualToy toy;
  ToyMemory memory = Memory();
  memory.Attach(toy);
  toy.Connect();
  toy.Advance(1.0);
  toy.AcceptPhone(*VirtualToy::ParseId("AABBCCDDEEFF"));
  ASSERT_EQ(ReadAll(file), "AABBCCDDEEFF\n");
  // The removed file serves as a detector: if it exists again after the next calls, something
  // wrote it.
  fs::remove(file);
  for (int i = 0; i < 2; ++i) toy.Write(std::vector<uint8_t>{0x84, 0});
  toy.AcceptPhone(*VirtualToy::ParseId("AABBCCDDEEFF"));
  EXPECT_FALSE(fs::exists(file)) << "rewritten with nothing changed";
  toy.Write(std::vector<uint8_t>{0x84, 5});
  // The short command carries one minute value, so the nominal and the shifted time come out
  // equal.
  EXPECT_EQ(ReadAll(file), "AABBCCDDEEFF\nalarm 1000300.000 1000300.000\n");
  fs::remove(file);
  // The new alarm would be stored as 1000300.010 instead of 1000300.000, yet a difference this
  // small must count as no change.
  wall += 0.01;  // the same alarm set again a moment later
  toy.Write(std::vector<uint8_t>{0x84, 5});
  EXPECT_FALSE(fs::exists(file));
  toy.Write(std::vector<uint8_t>{0x84, 0});
  // The phone is back although the file had been removed: a save writes the whole remembered
  // state, not just the part that changed.
  EXPECT_EQ(ReadAll(file), "AABBCCDDEEFF\n");
}

// A save cut short by a kill leaves its temporary file: the next start removes exactly those.
TEST_F(ToyMemoryTest, LeftoversOfInterruptedSavesAreRemovedAtStart) {
  // A leftover is the file's own name, a dot and exactly six characters. The names to keep miss
  // that by length (three, five or seven) or by the part before the dot.
  const std::vector<std::string> leftovers = {"toy-state.a1B2c3", "toy-state.XXXXXX"};
  const std::vector<std::string> kept = {"toy-state.bak", "toy-state.a1B2c", "toy-state.a1B2c3d", "other.a1B2c3"};
  for (const auto& name : leftovers) std::ofstream(dir / name) << "half";
  for (const auto& name : kept) std::ofstream(dir / name) << "keep";
  // The name fits the six-character pattern, but it is a directory and must stay.
  fs::create_directory(dir / "toy-state.dirABC");
  std::ofstream(file) << "AABBCCDDEEFF\n";
  VirtualToy toy;
  ToyMemory memory = Memory();
  memory.Attach(toy);
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir / "toy-state.dirABC"));
  EXPECT_EQ(toy.accepted().size(), 1u);
  EXPECT_NE(logged.find("removed 2 temporary file(s)"), std::string::npos) << logged;
}
