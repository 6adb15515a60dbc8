#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <SDL2/SDL.h>

#include "hosts/desktop/DesktopConsole.h"
#include "tests/hosts/desktop/DesktopTestHost.h"

namespace {

// Ctrl+L saves the toy link's log beside the data folder's own log and names the file; the
// key does not reach the app.
TEST(DesktopLinkLog, CtrlLSavesTheLinksLogAndNamesTheFile) {
  DesktopTestHost host(DesktopTestHost::Options(DesktopOptions::ToyKind::Sim));
  ASSERT_EQ(host->error(), "");
  EXPECT_EQ(host->console().logFile(), host->DataDir() / "logs" / "doda.log");
  for (int i = 0; i < 5; ++i) host->Step();
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_l;
  k.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&k);
  host->Step();
  ASSERT_TRUE(host.Printed("Desktop: the toy link's log (")) << host.lines().back();
  std::filesystem::path saved;
  for (const auto& entry : std::filesystem::directory_iterator(host->DataDir() / "logs")) {
    if (entry.path().filename().string().starts_with("toy-link-")) saved = entry.path();
  }
  ASSERT_FALSE(saved.empty());
  EXPECT_TRUE(host.Printed("saved to " + saved.string()));
  // The app's own log file holds the same notice.
  std::ifstream in(host->console().logFile());
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("saved to " + saved.string()), std::string::npos);
}

}  // namespace
