#pragma once

#include <memory>
#include <string>

#include "engine/desktop/DesktopSettings.h"

namespace engine {

class World;

// The game in a desktop window: SDL2 video, sound through SDL2_mixer, links through the
// system's handler, and a loop that draws each frame, paces frames to the game's frame-rate
// cap and sleeps on events while the game is paused.
class DesktopGame {
public:
    explicit DesktopGame(DesktopSettings settings);
    // Unhooks sound and links from the world and closes the window.
    ~DesktopGame();
    DesktopGame(const DesktopGame&) = delete;
    DesktopGame& operator=(const DesktopGame&) = delete;

    // Opens the window and the sound device and hooks the world's sound and links to them;
    // the world must outlive this object. False, with `why` set, when no window can be
    // opened; no sound device only means silence (a line in the world's log).
    bool Open(World& world, std::string& why);
    // Plays until the player closes the window or presses Escape, the process is asked to
    // stop (SIGINT, SIGTERM) or the settings' time is up. Returns the exit status.
    int Run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
