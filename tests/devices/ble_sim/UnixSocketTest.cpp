/*
 * Runs UnixSocket's listen, connect, accept and send over real sockets in a fresh temporary
 * folder. One thread plays both ends, and the tests look at the modes on disk, the peer's user id
 * and what happens when the peer stops reading.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "devices/ble_sim/UnixSocket.h"

namespace {

namespace fs = std::filesystem;

class UnixSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/doda-socket-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

}  // namespace

TEST_F(UnixSocketTest, SocketIsPrivateWhateverTheUmask) {
  const std::string path = (dir / "private" / "toy.sock").string();
  const mode_t old = ::umask(0);
  std::string error;
  UnixSocket listener = UnixSocket::Listen(path, error);
  ::umask(old);
  ASSERT_TRUE(listener.valid()) << error;
  struct stat st;
  ASSERT_EQ(::stat((dir / "private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a missing folder is made for the user alone";
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Connecting works before Accept is called, since the kernel queues the connection on the
  // listening socket.
  UnixSocket client = UnixSocket::Connect(path, error);
  ASSERT_TRUE(client.valid()) << error;
  UnixSocket server = listener.Accept();
  ASSERT_TRUE(server.valid());
  // Both ends belong to this process, so each must report its effective user.
  EXPECT_EQ(server.PeerUid(), ::geteuid());
  EXPECT_EQ(client.PeerUid(), ::geteuid());
}

TEST_F(UnixSocketTest, FolderOthersCanEnterIsRefused) {
  // mkdtemp makes the folder 0700, which Listen accepts elsewhere; 0755 lets other users in.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  std::string error;
  UnixSocket listener = UnixSocket::Listen((dir / "toy.sock").string(), error);
  EXPECT_FALSE(listener.valid());
  EXPECT_NE(error.find("only this user can enter"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "toy.sock"));
}

TEST_F(UnixSocketTest, PeerThatDoesNotReadIsCutOffAtTheCap) {
  const std::string path = (dir / "toy.sock").string();
  std::string error;
  UnixSocket listener = UnixSocket::Listen(path, error);
  ASSERT_TRUE(listener.valid()) << error;
  UnixSocket client = UnixSocket::Connect(path, error);
  UnixSocket server = listener.Accept();
  ASSERT_TRUE(server.valid());
  // The client never reads, so once the kernel's buffers are full the rest piles up in the server.
  // The limit of 1000 rounds, 62.5 MiB in all, ends the loop even if no cap is reached.
  const std::vector<uint8_t> chunk(64 * 1024, 0x5A);
  int sent = 0;
  while (!server.overflowed() && sent < 1000) {
    server.Send(chunk);
    ++sent;
  }
  EXPECT_TRUE(server.overflowed());
  EXPECT_FALSE(server.Flush()) << "the connection is broken, not kept growing";
  // Output still waiting at the overflow is discarded, not kept for a later Flush.
  EXPECT_FALSE(server.hasPendingOutput());
  EXPECT_LT(sent, 1000);
}
