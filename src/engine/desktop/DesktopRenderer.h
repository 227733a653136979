#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/ViewFit.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class World;

// Draws a world as the player sees it: every enabled sprite seen through the main camera in
// sorting order, then the screen-space interface canvas by canvas, each widget in the look of
// its kind's painter (ImagePainter, ButtonPainter, SliderPainter, TextInputPainter,
// LabelPainter), letterboxed into the whole output of an SDL renderer. Pictures are the
// shapes the world's ShapeRegistry describes, text is SDL_ttf.
class DesktopRenderer {
public:
    // Draws into `renderer`, which must outlive this object. When it is SDL's software
    // renderer, the frame is drawn into its pixels by our own code, with SDL's results and
    // several times faster, and only where it differs from the last one (DrawList): a
    // window's renderer is found to draw into the window's surface, one made over a surface
    // (SDL_CreateSoftwareRenderer) needs that `surface` given, and draws through SDL without it.
    explicit DesktopRenderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    ~DesktopRenderer();
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // Draws the world's current frame (without presenting it). The first problem with the
    // fonts is written to the world's log once.
    void Draw(World& world);
    // The next frame is drawn whole, not only where it differs from the last one: for an
    // output that may have lost the last frame (a window resized, exposed or shown again).
    void DrawNextWhole();
    // A line shown over the dimmed game (the pause screen); empty for none. The world's
    // current notice (Notices) shows in its place, and a fatal one outranks it.
    void SetOverlay(std::string text);
    // The part of the output, from its top-left corner, that the window really shows (a full
    // screen refused by the window manager shows less than SDL's output); 0 for all of it.
    void SetShownOutput(int width, int height);
    // Where the last frame put the virtual screen in the output.
    const ViewFit& view() const;
    // The share of the output the last frame drew over, for measuring.
    float lastRedrawn() const;
    // While on, each frame keeps the names of the objects it drew a sprite, picture or text
    // of, in the order drawn (the later over the earlier): how a test sees what covers what.
    void RecordDrawOrder(bool on);
    const std::vector<std::string>& lastDrawOrder() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
