#include "devices/ble_sim/UnixSocket.h"

#include <fmt/format.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool Address(const std::string& path, sockaddr_un& addr, std::string& error) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = fmt::format("socket path '{}' is empty or too long", path);
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

UnixSocket::~UnixSocket() { Close(); }

UnixSocket::UnixSocket(UnixSocket&& other) noexcept
    : fd_(other.fd_), broken_(other.broken_), out_(std::move(other.out_)) {
  other.fd_ = -1;
}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    broken_ = other.broken_;
    out_ = std::move(other.out_);
    other.fd_ = -1;
  }
  return *this;
}

UnixSocket UnixSocket::Connect(const std::string& path, std::string& error) {
  sockaddr_un addr;
  if (!Address(path, addr, error)) return {};
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return {};
  }
  return UnixSocket(fd);
}

UnixSocket UnixSocket::Listen(const std::string& path, std::string& error) {
  sockaddr_un addr;
  if (!Address(path, addr, error)) return {};
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
    error = fmt::format("{}: {}", path, std::strerror(errno));
    ::close(fd);
    return {};
  }
  return UnixSocket(fd);
}

UnixSocket UnixSocket::Accept() {
  if (fd_ < 0) return {};
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return fd < 0 ? UnixSocket() : UnixSocket(fd);
}

void UnixSocket::Send(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return;
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  Flush();
}

bool UnixSocket::Flush() {
  if (fd_ < 0 || broken_) return false;
  std::size_t sent = 0;
  while (sent < out_.size()) {
    const ssize_t n = ::send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      broken_ = true;
      break;
    }
  }
  out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(sent));
  return !broken_;
}

bool UnixSocket::Receive(std::vector<uint8_t>& in) {
  if (fd_ < 0 || broken_) return false;
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      in.insert(in.end(), chunk, chunk + n);
    } else if (n == 0) {
      return false;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return true;
    } else {
      broken_ = true;
      return false;
    }
  }
}

void UnixSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  broken_ = false;
  out_.clear();
}
