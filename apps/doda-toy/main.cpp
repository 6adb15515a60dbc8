/*
 * Parses the command line, turns SIGTERM and SIGINT into a stop flag that the server's loop polls,
 * and exits with the server's status, or 2 on bad arguments.
 */
#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "apps/doda-toy/DodaToyServer.h"

namespace {

volatile int gStop = 0;

void OnSignal(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << DodaToyServer::Usage() << "\n";
    return 0;
  }
  std::string error;
  auto options = DodaToyServer::ParseArgs(args, error);
  if (!options) {
    std::cerr << "doda-toy: " << error << "\n" << DodaToyServer::Usage() << "\n";
    return 2;
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // Writing to a phone that has gone away would otherwise kill the process; now the write fails
  // with an error instead.
  std::signal(SIGPIPE, SIG_IGN);

  DodaToyServer server(*options, std::cout, ::isatty(STDIN_FILENO) != 0);
  return server.Run(&gStop);
}
