// The yardstick of the start-up figures in alloc_bench: the least an SDL2 game
// does before its first picture (video, a 720 x 1280 window, a renderer, one
// present), with the same start-up stamps as the game.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

FILE* gTrace = nullptr;

void Stamp(const char* what) {
  if (!gTrace) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  std::fprintf(gTrace, "%s %lld\n", what, static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
  std::fflush(gTrace);
}

}  // namespace

int main(int, char**) {
  if (const char* path = std::getenv("WF_STARTUP_TRACE")) gTrace = std::fopen(path, "w");
  Stamp("main");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 8, 10, 30, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  Stamp("present");
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  if (gTrace) std::fclose(gTrace);
  return 0;
}
