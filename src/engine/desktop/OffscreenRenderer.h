#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/desktop/ViewFit.h"

namespace engine {

class World;

// Draws a world into memory with SDL's software renderer, which needs no display, no video
// driver and gives the same pixels on every machine: screenshots of the headless runner,
// tests and benchmarks.
class OffscreenRenderer {
public:
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0;
    };

    // Who copies kept pictures and text into the output: our compositor, or SDL itself, whose
    // pixels the compositor's match within 2 a channel.
    enum class Copies { Compositor, Sdl };

    // An output of width x height pixels (the game's logical size by default).
    explicit OffscreenRenderer(int width = 540, int height = 960, Copies copies = Copies::Compositor);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False when the output could not be made; error() says why.
    bool ok() const;
    const std::string& error() const;
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws the world's current frame.
    void Render(World& world);
    // What the last frame drew, in order, once asked for (DesktopRenderer::RecordDrawOrder).
    void RecordDrawOrder(bool on);
    const std::vector<std::string>& lastDrawOrder() const;
    // The next frame is drawn whole, not only where it differs from the last one.
    void DrawNextWhole();
    // A pixel of the last frame, origin top-left; black outside the output.
    Pixel PixelAt(int x, int y) const;
    // Writes the last frame as a PNG file; false, with `why` set, when it cannot.
    bool SavePng(const std::string& file, std::string& why) const;
    // Where the last frame put the game's virtual screen.
    const ViewFit& view() const;
    // The share of the output the last frame drew over, for measuring: where it differed from
    // the frame before.
    float lastRedrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_, height_;
};

}  // namespace engine
