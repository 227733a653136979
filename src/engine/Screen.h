#pragma once

namespace engine {

// The screen the game is shown on, in pixels; the front end or the script runner sets it.
struct Screen {
    int width = 1080;
    int height = 1920;
};

}  // namespace engine
