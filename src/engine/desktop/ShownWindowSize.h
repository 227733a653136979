#pragma once

struct SDL_Window;

namespace engine {

// The size the window system really gives a window, where it can be asked: on X11 a window
// manager may refuse a full screen that SDL has already reported (SDL then gives the display's
// size, the window keeps its own). False where the answer is not to be had; SDL's size is
// then the one to go by.
struct ShownWindowSize {
    static bool Of(SDL_Window* window, int& width, int& height);
};

}  // namespace engine
