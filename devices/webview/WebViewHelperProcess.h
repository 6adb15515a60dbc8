#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One running page helper (doda-webview) and the socket pair its standard input and output are
// joined to. Commands and events are JSON objects, one a line. Reading never blocks: the host
// reads what has arrived once per frame. Destroying it closes the connection (the helper ends
// on its own) and reaps the process.
class WebViewHelperProcess {
 public:
  // Starts the helper; ok() says whether it runs (a failure is logged). cacheDir holds its
  // caches (the XDG cache and data folders it is given).
  WebViewHelperProcess(const std::filesystem::path& program, const std::filesystem::path& cacheDir);
  ~WebViewHelperProcess();
  WebViewHelperProcess(const WebViewHelperProcess&) = delete;
  WebViewHelperProcess& operator=(const WebViewHelperProcess&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The connection's descriptor: readable when events arrived or the helper ended.
  int fd() const { return fd_; }
  // Sends one command; false when the helper is gone.
  bool Send(const nlohmann::json& command);
  // The events that have arrived since the last call; `ended` turns true once the helper closed
  // its side (it exited or crashed).
  std::vector<nlohmann::json> Receive(bool& ended);

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
  std::string buffer_;
};
