// The yardstick of the desktop host's idle cost: a window of the given size whose loop polls
// events, clears and presents 60 times a second with SDL's default renderer, as a game that
// redraws every frame would. Usage: BareSdlLoop WIDTH HEIGHT [X Y] (runs until closed or
// killed; centred on the screen without X Y).
#include <cstdlib>

#include <SDL2/SDL.h>

int main(int argc, char** argv) {
  int w = argc > 2 ? std::atoi(argv[1]) : 860;
  int h = argc > 2 ? std::atoi(argv[2]) : 960;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  int x = argc > 4 ? std::atoi(argv[3]) : SDL_WINDOWPOS_CENTERED;
  int y = argc > 4 ? std::atoi(argv[4]) : SDL_WINDOWPOS_CENTERED;
  SDL_Window* window = SDL_CreateWindow("bare", x, y, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r && window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  Uint64 next = SDL_GetTicks64();
  for (bool running = true; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) running = running && e.type != SDL_QUIT;
    SDL_SetRenderDrawColor(r, 16, 16, 20, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    next += 16;
    Uint64 now = SDL_GetTicks64();
    if (next > now) SDL_Delay(static_cast<Uint32>(next - now));
    else next = now;
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
