/*
 * Saves a small recording through engine::FolderGallery into real folders and checks the names,
 * the refusals, the clean-up and the file modes that result. The fixture gives every test a fresh
 * root folder with rec.mp4 in it, and Save turns the gallery's two callbacks into one string that
 * the tests compare. Videos/ and tmp/ are left for the gallery to make, so a test can look at what
 * it created.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/devices/FolderGallery.h"

namespace {

class FolderGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = std::filesystem::temp_directory_path() / ("doda-gallery-test-" + std::to_string(::getpid()));
    // A run that died before TearDown may have left a folder under the same process id; old videos
    // in it would shift the numbered names.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::ofstream(root_ / "rec.mp4") << "video";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // Saves rec.mp4; the saved path, or the error text after "error: ".
  std::string Save(const std::string& album, const std::string& name) {
    engine::FolderGallery gallery(root_ / "Videos", root_ / "tmp");
    std::string saved, error;
    gallery.SaveVideoToGallery((root_ / "rec.mp4").string(), album, name,
                               [&error](bool failed, const std::string& e) { error = failed ? "error: " + e : ""; },
                               [&saved](const std::string& p) { saved = p; });
    // Both callbacks write to locals that are read right here, so Save relies on them having run
    // before SaveVideoToGallery returns.
    if (!error.empty()) return error;
    gallery.DeleteTemporaryCopy();
    return std::filesystem::path(saved).lexically_relative(root_ / "Videos").string();
  }

  std::filesystem::path root_;
};

TEST_F(FolderGalleryTest, EverySaveGetsTheNextFreeName) {
  EXPECT_EQ(Save("Album", "Head.mp4"), "Album/Head.mp4");
  EXPECT_EQ(Save("Album", "Head.mp4"), "Album/Head (2).mp4");
  EXPECT_EQ(Save("Album", "Head.mp4"), "Album/Head (3).mp4");
  EXPECT_EQ(Save("Other", "Head.mp4"), "Other/Head.mp4");
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "tmp")) << "the playback copies are gone";
}

TEST_F(FolderGalleryTest, NamesThatLeaveTheAlbumAreRefused) {
  for (const char* album : {"..", "a/b", ""}) EXPECT_EQ(Save(album, "Head.mp4").rfind("error: ", 0), 0u) << album;
  for (const char* name : {"../Head.mp4", "..", "x/y.mp4"}) EXPECT_EQ(Save("Album", name).rfind("error: ", 0), 0u) << name;
  // Album ".." would lead from Videos/ back to the root, so an accepted save would show up as
  // exactly this file.
  EXPECT_FALSE(std::filesystem::exists(root_ / "Head.mp4"));
}

TEST_F(FolderGalleryTest, ACopyCutShortByAFullDiskLeavesNothingInTheAlbum) {
  // A file size limit stands in for a full disk: writes past it fail (SIGXFSZ ignored).
  std::ofstream(root_ / "rec.mp4") << std::string(256 * 1024, 'v');
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process, which would kill the test run instead of making the write
  // fail.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit drops, to 64 KiB against a 256 KiB source; the hard limit stays, so an
  // ordinary user may raise the soft one again.
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string result = Save("Album", "Head.mp4");
  // The limit covers the whole process, so it has to be lifted before the second save below can
  // succeed.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(result.starts_with("error: ")) << result;
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "Videos" / "Album")) << "no cut-off video, no partial file";
  EXPECT_EQ(Save("Album", "Head.mp4"), "Album/Head.mp4") << "the name is still free";
}

// Under umask 000, with the data folder already there, what the gallery makes is the user's
// alone: Videos/, the album and tmp/ 0700, the saved video and its playback copy 0600.
TEST_F(FolderGalleryTest, WhatItMakesIsPrivateWhateverTheUmask) {
  const mode_t old = ::umask(0);
  engine::FolderGallery gallery(root_ / "Videos", root_ / "tmp");
  std::string saved;
  gallery.SaveVideoToGallery((root_ / "rec.mp4").string(), "Album", "Head.mp4", nullptr,
                             [&saved](const std::string& p) { saved = p; });
  ::umask(old);
  const auto mode = [](const std::filesystem::path& p) {
    struct stat st {};
    // A path that cannot be read yields 07777, which equals none of the expected modes, so a
    // missing file fails the check.
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
  };
  EXPECT_EQ(mode(root_ / "Videos"), 0700u);
  EXPECT_EQ(mode(root_ / "Videos" / "Album"), 0700u);
  EXPECT_EQ(mode(root_ / "tmp"), 0700u);
  EXPECT_EQ(mode(root_ / "Videos" / "Album" / "Head.mp4"), 0600u);
  EXPECT_EQ(mode(root_ / "tmp" / "Head.mp4"), 0600u);
  // SetUp made the root under the usual umask: with 022 that is 0755.
  EXPECT_EQ(mode(root_), 0777u & ~old) << "a folder that was there keeps its mode";
}

}  // namespace

