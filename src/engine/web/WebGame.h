#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/desktop/DesktopSettings.h"

namespace engine {

class World;

// The game in a web page: SDL2's renderer on the page's canvas, which follows the size of the
// page's window with the game letterboxed in it as in the desktop window; touch and the mouse
// as the one pointer, keys as on the desktop; sound through the page's audio context, unlocked
// by the first gesture; links in a new tab; haptic pulses through the page's vibration where
// it has one. The browser runs the frames (one each time it paints); the game stops while the
// page is hidden.
class WebGame {
public:
    // The window's size only sets the aspect of the letterboxed game.
    explicit WebGame(DesktopSettings settings);
    ~WebGame();
    WebGame(const WebGame&) = delete;
    WebGame& operator=(const WebGame&) = delete;

    // Makes the canvas's renderer and hooks the world's sound, links and haptics to the page;
    // the world must outlive this object. False, with `why` set, when nothing can be drawn.
    bool Open(World& world, std::string& why);
    // Called after each frame the game ran (the page's own timing hooks, say).
    void OnFrame(std::function<void()> call) { onFrame_ = std::move(call); }
    // Hands the frames to the browser. Does not return: the page goes on running them until
    // it is closed (or the game quits, which stops them).
    [[noreturn]] void Run();

    // Seconds of update and of draw in the last frame the game ran.
    double lastUpdateSeconds() const;
    double lastDrawSeconds() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::function<void()> onFrame_;
};

}  // namespace engine
