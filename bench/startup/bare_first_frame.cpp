// The bare SDL program the start-up benchmark compares the game with: SDL video, a window of the
// given size, a renderer (SDL's own choice, or its software one with "software"), one cleared
// frame presented. Usage: bare_first_frame WIDTH HEIGHT [default|software]
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const int w = argc > 1 ? std::atoi(argv[1]) : 489;
    const int h = argc > 2 ? std::atoi(argv[2]) : 870;
    const bool software = argc > 3 && std::strcmp(argv[3], "software") == 0;
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : 0);
    if (renderer == nullptr) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
