/*
 * Starts the helper program on one end of a socket pair and exchanges JSON lines with it over the
 * other end. The constructor sets fd_ only once the spawn has worked, so a failed start leaves it
 * at -1, and Send and Receive then report the helper as gone. Receive collects raw bytes in
 * buffer_ and cuts them into events at line ends. The destructor closes the socket first and then
 * waits for the process.
 */
#include "devices/webview/WebViewHelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <fmt/format.h>

#include "engine/platform/PrivateFiles.h"
#include "devices/system/ChildOutput.h"
#include "engine/core/Debug.h"

extern char** environ;

namespace {

// The helper's environment: the host's, with WebKit kept from starting a session bus (and the
// accessibility daemons that outlive it), its caches in our folder and no GPU compositing
// (it needs much less memory, and the page is static text).
std::vector<std::string> HelperEnvironment(const std::filesystem::path& cacheDir) {
  // A map, so that the settings below replace inherited values instead of adding a second entry of
  // the same name.
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  if (!env.contains("DBUS_SESSION_BUS_ADDRESS")) env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
  env["XDG_CACHE_HOME"] = (cacheDir / "cache").string();
  env["XDG_DATA_HOME"] = (cacheDir / "data").string();
  env["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1";
  env["GDK_BACKEND"] = "x11";
  env["NO_AT_BRIDGE"] = "1";
  std::vector<std::string> out;
  for (auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

}  // namespace

WebViewHelperProcess::WebViewHelperProcess(const std::filesystem::path& program, const std::filesystem::path& cacheDir) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    engine::Debug::LogError(fmt::format("WebView: no socket pair for the page helper: {}", std::strerror(errno)));
    return;
  }
  std::error_code ec;
  engine::PrivateFiles::MakeFolders(cacheDir, ec);
  std::vector<std::string> env = HelperEnvironment(cacheDir);
  std::vector<char*> envp;
  // These pointers reach into the strings of env, so env must stay unchanged until posix_spawn has
  // returned.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both ends are close-on-exec, but the copies dup2 makes are not, so the helper keeps the
  // connection only as its standard input and output.
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
  ChildOutput::Redirect(actions);
  int failed = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The host must not keep the helper's end: recv reports the end of the stream only when no copy
  // of that end is open.
  close(pair[1]);
  if (failed != 0) {
    engine::Debug::LogError(fmt::format("WebView: cannot start the page helper {}: {}", path, std::strerror(failed)));
    close(pair[0]);
    pid_ = -1;
    return;
  }
  fd_ = pair[0];
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

WebViewHelperProcess::~WebViewHelperProcess() {
  if (fd_ >= 0) close(fd_);
  if (pid_ <= 0) return;
  // The closed connection ends the helper; give it a moment before insisting.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(10000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool WebViewHelperProcess::Send(const nlohmann::json& command) {
  if (fd_ < 0) return false;
  // The compact dump escapes line breaks inside strings, so the added one ends exactly one
  // command. Invalid UTF-8 is replaced instead of throwing.
  std::string line = command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::size_t sent = 0;
  while (sent < line.size()) {
    // Without MSG_NOSIGNAL, writing to a helper that has ended would raise SIGPIPE, which by
    // default ends the host.
    ssize_t n = send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // A full socket: the helper is busy loading; it reads again shortly.
      usleep(1000);
    } else {
      return false;
    }
  }
  return true;
}

std::vector<nlohmann::json> WebViewHelperProcess::Receive(bool& ended) {
  std::vector<nlohmann::json> events;
  ended = false;
  if (fd_ < 0) {
    ended = true;
    return events;
  }
  char chunk[16384];
  while (true) {
    ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n > 0) {
      buffer_.append(chunk, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) ended = true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) ended = true;
    break;
  }
  std::size_t end;
  // Only whole lines are taken: after {"a":1}, a line break and {"b", one event is returned and
  // {"b" waits in buffer_ for the next call. This also runs when `ended` is true, so the last
  // events are not lost. A line that does not parse, or is not an object, is dropped.
  while ((end = buffer_.find('\n')) != std::string::npos) {
    nlohmann::json event = nlohmann::json::parse(buffer_.substr(0, end), nullptr, false);
    buffer_.erase(0, end + 1);
    if (event.is_object()) events.push_back(std::move(event));
  }
  return events;
}
