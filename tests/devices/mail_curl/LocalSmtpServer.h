#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// A local SMTP server with STARTTLS and AUTH for the mail tests, and the test certificate
// authority it serves with (smtp-server.py beside this file; Debian's python3-aiosmtpd).
namespace smtp_test {

namespace fs = std::filesystem;

// The login the server accepts.
inline constexpr const char* kUser = "app@doda.test";
inline constexpr const char* kPassword = "s3cret-pw";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test certificate authority with two server certificates signed by it: one for
// "localhost" and one for another host. Made once per test program with openssl.
class TestCA {
 public:
  static const TestCA& Get() {
    static TestCA ca;
    return ca;
  }
  fs::path dir;
  bool ok = false;

 private:
  TestCA() {
    std::string pattern = (fs::path(::testing::TempDir()) / "doda-ca-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir = pattern;
    std::string script = "cd '" + dir.string() +
                         "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 "
                         "-subj '/CN=Doda Test CA' 2>/dev/null";
    for (const char* name : {"localhost", "other.example"}) {
      std::string n(name);
      script += " && openssl req -newkey rsa:2048 -nodes -keyout " + n + ".key -out " + n + ".csr -subj '/CN=" + n +
                "' 2>/dev/null && printf 'subjectAltName=DNS:" + n + "\\nbasicConstraints=CA:FALSE\\n' > " + n +
                ".ext && openssl x509 -req -in " + n + ".csr -CA ca.pem -CAkey ca.key -CAcreateserial -out " + n +
                ".pem -days 2 -extfile " + n + ".ext 2>/dev/null";
    }
    ok = std::system(script.c_str()) == 0;
  }
};

// The local SMTP server (smtp-server.py beside this file) in a process of its own.
class SmtpServer {
 public:
  // certName: the certificate it serves with STARTTLS ("localhost", "other.example"), or empty
  // for a server that offers no STARTTLS.
  explicit SmtpServer(const std::string& certName) {
    std::string pattern = (fs::path(::testing::TempDir()) / "doda-smtp-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir_ = pattern;
    fs::create_directories(dir_ / "out");
    const fs::path script = fs::path(__FILE__).parent_path() / "smtp-server.py";
    std::vector<std::string> args = {"/usr/bin/python3", script.string(), (dir_ / "port").string(),
                                     (dir_ / "out").string(), kUser, kPassword};
    if (certName.empty()) {
      args.push_back("--plain");
    } else {
      const fs::path ca = TestCA::Get().dir;
      args.insert(args.end(), {"--cert", (ca / (certName + ".pem")).string(), (ca / (certName + ".key")).string()});
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The server's own log (refused handshakes and the like) goes to a file, shown on failure.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logFile = (dir_ / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && pid_ > 0 && !fs::exists(dir_ / "port"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (fs::exists(dir_ / "port")) port_ = std::stoi(ReadFile(dir_ / "port"));
  }
  ~SmtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int port() const { return port_; }
  std::string log() const { return ReadFile(dir_ / "server.log"); }
  // The mails received so far, as the server stored them.
  std::vector<std::string> mails() const {
    std::vector<std::string> out;
    for (int i = 1; fs::exists(dir_ / "out" / ("mail-" + std::to_string(i) + ".eml")); ++i) {
      out.push_back(ReadFile(dir_ / "out" / ("mail-" + std::to_string(i) + ".eml")));
    }
    return out;
  }

 private:
  fs::path dir_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace smtp_test
