#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A non-blocking Unix-domain stream socket: the listening end, or one connection with its
// pending output. Move-only; closes on destruction. Only processes of this user meet through
// one: the socket lives in a folder only the user can enter, and a connection to a socket of
// another user is refused.
class UnixSocket {
 public:
  // Output queued for a peer that does not read beyond this breaks the connection.
  static constexpr std::size_t kMaxPendingOutput = std::size_t{1} << 20;

  UnixSocket() = default;
  ~UnixSocket();
  UnixSocket(UnixSocket&& other) noexcept;
  UnixSocket& operator=(UnixSocket&& other) noexcept;
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;

  // Connects to the socket at path; an invalid socket (error says why) when nothing listens or
  // the listening process belongs to another user.
  static UnixSocket Connect(const std::string& path, std::string& error);
  // Listens at path (mode 0600), replacing a stale socket file there. The folder is created
  // (0700) when missing; one that others can enter, or that is not the user's, is refused.
  static UnixSocket Listen(const std::string& path, std::string& error);
  // A waiting connection of a listening socket (invalid when none waits).
  UnixSocket Accept();

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Queues bytes and sends what the socket takes now; past kMaxPendingOutput unsent the
  // connection breaks (overflowed()).
  void Send(std::span<const uint8_t> bytes);
  // Sends queued bytes; false when the peer is gone or fell behind.
  bool Flush();
  bool hasPendingOutput() const { return !out_.empty(); }
  // True once the peer fell so far behind that its output was dropped.
  bool overflowed() const { return overflowed_; }
  // The user id of the process at the other end (SO_PEERCRED); nothing when unknown.
  std::optional<uint32_t> PeerUid() const;
  // Appends every byte available now; false when the peer closed or the socket failed.
  bool Receive(std::vector<uint8_t>& in);
  void Close();

 private:
  explicit UnixSocket(int fd) : fd_(fd) {}
  int fd_ = -1;
  bool broken_ = false;
  bool overflowed_ = false;
  std::vector<uint8_t> out_;
};
