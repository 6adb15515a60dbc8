#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

// A dbus-daemon of the test's own, on a socket in a fresh folder, with a configuration that
// lets every client own any name: never the machine's system bus.
class PrivateBus {
 public:
  // extraPolicy: rules added after the ones that allow everything (a <deny .../>).
  explicit PrivateBus(const std::string& extraPolicy = {}) {
    char pattern[] = "/tmp/doda-bus-XXXXXX";
    if (!::mkdtemp(pattern)) return;
    dir_ = pattern;
    config_ = dir_ + "/bus.conf";
    socket_ = dir_ + "/bus";
    address_ = "unix:path=" + socket_;
    std::ofstream(config_) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>" << address_ << "</listen><auth>EXTERNAL</auth>\n"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>" << extraPolicy << "</policy>\n"
                              "</busconfig>\n";
    ok_ = Start();
  }
  ~PrivateBus() {
    Kill();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Ends the daemon: every connection to it breaks.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // A new daemon at the same address, as when the system bus restarts; true once it answers.
  bool Restart() {
    Kill();
    std::error_code ec;
    std::filesystem::remove(socket_, ec);
    ok_ = Start();
    return ok_;
  }

  bool ok() const { return ok_; }
  const std::string& address() const { return address_; }

 private:
  bool Start() {
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      // Ends with the test, and keeps none of its output pipes open.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
      const std::string configArg = "--config-file=" + config_;
      ::execlp("dbus-daemon", "dbus-daemon", configArg.c_str(), "--nofork", "--nopidfile",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The socket file appears before the daemon listens on it: wait until a connection is
    // accepted, for as long as a loaded machine may need, unless the daemon has died.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (Answers()) return true;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  bool Answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return up;
  }

  std::string dir_;
  std::string config_;
  std::string socket_;
  std::string address_;
  pid_t pid_ = -1;
  bool ok_ = false;
};
