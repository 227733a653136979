#pragma once

#include <cstdint>
#include <vector>

#include "engine/ArtFrame.h"
#include "engine/Math.h"
#include "engine/ShapeArt.h"

namespace engine {
class Drawing;
}

namespace Velloren {

// Draws in a frame's local coordinates (virtual pixels from its lower-left corner): the
// brush every painter of the game's shapes holds.
class Pen {
public:
    Pen(engine::Drawing& drawing, const engine::ArtFrame& frame) : drawing_(drawing), frame_(frame) {}

    // A painter that draws the call's sprite with a pen over its frame.
    using Painter = void (*)(Pen&, const engine::ShapeArt::Call&);
    // The description of a shape whose picture holds still (kept once painted), with the
    // other properties at their defaults.
    static engine::ShapeArt Kept(Painter paint);

    // Segments for an arc of `radius` local units over `span` radians, fine enough that no
    // chord strays more than a quarter of an output pixel from the curve.
    int Steps(float radius, float span) const;
    // Appends the points of an elliptic arc from angle a0 to a1 (radians, counter-clockwise).
    void Arc(std::vector<engine::Vec2>& out, engine::Vec2 c, float rx, float ry, float a0, float a1) const;
    std::vector<engine::Vec2> Ellipse(engine::Vec2 c, float rx, float ry) const;
    std::vector<engine::Vec2> RoundRect(float x0, float y0, float x1, float y1, float r) const;
    // A regular or star polygon about c, its first point straight up.
    static std::vector<engine::Vec2> Star(engine::Vec2 c, int points, float outer, float inner,
                                          float turn = 0);

    void Fill(const std::vector<engine::Vec2>& local, engine::Color c);
    // Colours blend from `bottom` at local y0 to `top` at y1.
    void FillV(const std::vector<engine::Vec2>& local, engine::Color top, engine::Color bottom, float y0,
               float y1);
    void Stroke(const std::vector<engine::Vec2>& local, bool closed, float width, engine::Color c);
    void Line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color c, bool roundEnds = true);
    // Without the soft edge, for small and fast things (sparks).
    void FillSharp(const std::vector<engine::Vec2>& local, engine::Color c);
    // A rect blending from `bottom` at y0 to `top` at y1; a texture stretch when the frame is
    // upright, which costs far less than blended triangles.
    void Gradient(float x0, float y0, float x1, float y1, engine::Color top, engine::Color bottom);
    // Raw triangles in local coordinates.
    void Mesh(const std::vector<engine::Vec2>& local, const std::vector<engine::Color>& colors,
              const std::vector<int>& indices);
    // Output pixels in local units.
    float pixel() const;
    // The local coordinate nearest to `x` (`y`) whose point lies on an edge between output
    // pixels, for an upright frame: pictures placed there meet without a gap or an overlap.
    float SnapX(float x) const;
    float SnapY(float y) const;

private:
    void Map(const std::vector<engine::Vec2>& local);

    engine::Drawing& drawing_;
    const engine::ArtFrame& frame_;
    std::vector<engine::Vec2> points_;
    std::vector<engine::Color> colors_;
};

// The painters' small helpers.
constexpr float kTwoPi = 2 * engine::kPi;
inline engine::Color Ink(float r, float g, float b, float a) { return {r, g, b, a}; }
// A fixed pseudo-random value in [0, 1) for a seed, so effects look the same every run.
inline float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffffu) / 16777216.0f;
}

}  // namespace Velloren
