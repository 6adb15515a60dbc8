/*
 * Wraps a non-blocking Unix stream socket with its own output queue. Connect and Listen return an
 * empty socket and an error text on failure, and Accept returns an empty one when there is no
 * connection to take. Send queues bytes and tries to pass them on at once; what the kernel doesn't
 * take waits for a later Flush. A hard error or an overfull queue marks the socket broken, after
 * which sending and receiving do nothing until Close or a move assignment resets it.
 */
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
  // The path needs room for its closing zero, so one exactly as long as sun_path is refused too.
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = fmt::format("socket path '{}' is empty or too long", path);
    return false;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The socket's folder: made 0700 when missing, refused when another user could enter it.
bool PrivateFolder(const std::string& path, std::string& error) {
  const auto slash = path.find_last_of('/');
  // "toy.sock" gives ".", "/toy.sock" gives "/" and "/run/x/toy.sock" gives "/run/x".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  // lstat looks at the name itself, so a symbolic link to a folder is refused below. Only the last
  // folder is created; a missing parent makes mkdir fail.
  if (::lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0700) != 0 || ::lstat(folder.c_str(), &st) != 0) {
      error = fmt::format("cannot make the folder {}: {}", folder, std::strerror(errno));
      return false;
    }
  }
  // Mode 0755 leaves 055 after the mask and is refused; 0700 leaves 0.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    error = fmt::format("{} is not a folder only this user can enter (mode 0700); put the socket in one", folder);
    return false;
  }
  return true;
}

}  // namespace

UnixSocket::~UnixSocket() { Close(); }

UnixSocket::UnixSocket(UnixSocket&& other) noexcept
    : fd_(other.fd_), broken_(other.broken_), overflowed_(other.overflowed_), out_(std::move(other.out_)) {
  // The moved-from socket gives up the descriptor, or its destructor would close the one now owned
  // here.
  other.fd_ = -1;
}

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    broken_ = other.broken_;
    overflowed_ = other.overflowed_;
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
  // The descriptor is owned from here on, so the return for a foreign peer closes it through the
  // destructor.
  UnixSocket socket(fd);
  const auto peer = socket.PeerUid();
  if (!peer || *peer != ::geteuid()) {
    error = fmt::format("{}: the listening process is not this user's", path);
    return {};
  }
  return socket;
}

UnixSocket UnixSocket::Listen(const std::string& path, std::string& error) {
  sockaddr_un addr;
  if (!Address(path, addr, error)) return {};
  if (!PrivateFolder(path, error)) return {};
  struct stat st;
  // Only a socket is ever removed. An ordinary file at the path stays, and bind then fails with
  // its own error.
  if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    // A socket that answers belongs to a live process: only one left by a dead one is replaced.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (answers) {
      error = fmt::format("{} is in use: another program listens on it (quit it first, or choose another path)", path);
      return {};
    }
    ::unlink(path.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return {};
  }
  // The socket file takes its mode from the umask at bind: none for group and others.
  const mode_t old = ::umask(077);
  // The umask belongs to the whole process, so it is narrowed just around bind and put back at
  // once, whether bind worked or not.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::umask(old);
  if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, 4) != 0) {
    error = fmt::format("{}: {}", path, std::strerror(errno));
    ::close(fd);
    return {};
  }
  return UnixSocket(fd);
}

UnixSocket UnixSocket::Accept() {
  if (fd_ < 0) return {};
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  // Nobody waiting and a failed accept look the same to the caller: an empty socket.
  return fd < 0 ? UnixSocket() : UnixSocket(fd);
}

std::optional<uint32_t> UnixSocket::PeerUid() const {
  if (fd_ < 0) return std::nullopt;
  ucred cred{};
  socklen_t size = sizeof cred;
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || size != sizeof cred) return std::nullopt;
  return static_cast<uint32_t>(cred.uid);
}

void UnixSocket::Send(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || broken_) return;
  // A full queue is flushed once to make room before giving up. With a limit of 100 and 90 bytes
  // queued, 20 more fit only if the flush takes at least 10. A single block above the limit breaks
  // the socket even when the queue is empty.
  if (out_.size() + bytes.size() > kMaxPendingOutput && (!Flush() || out_.size() + bytes.size() > kMaxPendingOutput)) {
    // A peer that stopped reading: its output is dropped rather than kept without bound.
    broken_ = true;
    overflowed_ = true;
    out_.clear();
    out_.shrink_to_fit();
    return;
  }
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  Flush();
}

// True means the socket still works, not that the queue is empty: bytes stay behind when the
// kernel's buffer is full.
bool UnixSocket::Flush() {
  if (fd_ < 0 || broken_) return false;
  std::size_t sent = 0;
  while (sent < out_.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error code; otherwise SIGPIPE would by default
    // end the process.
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
  // Only what was taken leaves the queue: if 6 of 10 bytes went out, the last 4 stay in front of
  // anything sent later.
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
      // The peer closed its side. Bytes read earlier in this call are already in the caller's
      // buffer, so they must be handled even though the result is false.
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
  overflowed_ = false;
  // Swapping with an empty vector releases the memory as well; output still queued is discarded
  // unsent.
  std::vector<uint8_t>().swap(out_);
}
