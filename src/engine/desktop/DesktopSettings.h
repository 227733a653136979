#pragma once

#include <string>

namespace engine {

// How the desktop window runs the game.
struct DesktopSettings {
    std::string title = "Velloren";
    // The window's size in screen points before the player resizes it; the game is drawn at
    // this aspect and letterboxed into whatever the window becomes.
    int logicalWidth = 540;
    int logicalHeight = 960;
    bool fullscreen = false;
    // Game time stops while the window is hidden or out of focus.
    bool pauseWhenInactive = true;
    // Seconds of real time after which the game quits by itself; 0 plays until the player quits.
    double quitAfterSeconds = 0;
    // Draw with SDL's software renderer even where a GPU renderer exists.
    bool softwareRenderer = false;
};

}  // namespace engine
