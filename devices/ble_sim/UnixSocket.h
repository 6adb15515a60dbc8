#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A non-blocking Unix-domain stream socket: the listening end, or one connection with its
// pending output. Move-only; closes on destruction.
class UnixSocket {
 public:
  UnixSocket() = default;
  ~UnixSocket();
  UnixSocket(UnixSocket&& other) noexcept;
  UnixSocket& operator=(UnixSocket&& other) noexcept;
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;

  // Connects to the socket at path; an invalid socket (error says why) when nothing listens.
  static UnixSocket Connect(const std::string& path, std::string& error);
  // Listens at path, replacing a stale socket file there.
  static UnixSocket Listen(const std::string& path, std::string& error);
  // A waiting connection of a listening socket (invalid when none waits).
  UnixSocket Accept();

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Queues bytes and sends what the socket takes now.
  void Send(std::span<const uint8_t> bytes);
  // Sends queued bytes; false when the peer is gone.
  bool Flush();
  bool hasPendingOutput() const { return !out_.empty(); }
  // Appends every byte available now; false when the peer closed or the socket failed.
  bool Receive(std::vector<uint8_t>& in);
  void Close();

 private:
  explicit UnixSocket(int fd) : fd_(fd) {}
  int fd_ = -1;
  bool broken_ = false;
  std::vector<uint8_t> out_;
};
