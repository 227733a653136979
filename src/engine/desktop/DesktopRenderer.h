#pragma once

#include <memory>
#include <string>

#include "engine/desktop/ViewFit.h"

struct SDL_Renderer;

namespace engine {

class World;

// Draws a world as the player sees it: every enabled sprite seen through the main camera in
// sorting order, then the screen-space interface canvas by canvas, letterboxed into the
// whole output of an SDL renderer. Pictures are the shapes the
// world's ShapeRegistry describes, text is SDL_ttf.
class DesktopRenderer {
public:
    // Draws into `renderer`, which must outlive this object.
    explicit DesktopRenderer(SDL_Renderer* renderer);
    ~DesktopRenderer();
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // Draws the world's current frame (without presenting it). The first problem with the
    // fonts is written to the world's log once.
    void Draw(World& world);
    // A line shown over the dimmed game (the pause screen); empty for none. The world's
    // current notice (Notices) shows in its place, and a fatal one outranks it.
    void SetOverlay(std::string text);
    // Where the last frame put the virtual screen in the output.
    const ViewFit& view() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
