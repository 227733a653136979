/*
 * Draws sprite pictures as polygons, strokes and gradients worked out in code. Draw multiplies the
 * sprite's colour by the tint and picks a painter by shape name; the painter lays its layers back
 * to front through a Pen, which maps local points by the frame and passes them to the DrawList.
 * Nothing is kept between calls: motion is computed afresh from time or age, and scatter comes
 * from hashed seeds. HoldsStill, Overhang, Backing and Pulse describe the same shapes by name, so
 * they have to be kept in step with the painters.
 */
#include "engine/desktop/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/desktop/ColorMath.h"
#include "engine/desktop/DrawList.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2 * kPi;

Color Ink(float r, float g, float b, float a) { return {r, g, b, a}; }

// A fixed pseudo-random value in [0, 1) for a seed, so effects look the same every run.
float Hash01(uint32_t x) {
    // Unsigned arithmetic wraps, so overflow here is well defined. Only the low 24 bits are kept,
    // which a float holds exactly, so the quotient never rounds up to 1. Seed 0 stays 0 through
    // every step.
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffffu) / 16777216.0f;
}

// The floor is taken off in double, before narrowing, so the fraction stays fine even when the
// game time is large. Negative input wraps upwards: -0.25 gives 0.75.
float Frac(double v) { return static_cast<float>(v - std::floor(v)); }

// Draws in a frame's local coordinates (virtual pixels from its lower-left corner).
class Pen {
public:
    Pen(DrawList& list, const ArtFrame& frame) : list_(list), frame_(frame) {}

    // Segments for an arc of `radius` local units over `span` radians, fine enough that no
    // chord strays more than a quarter of an output pixel from the curve.
    int Steps(float radius, float span) const {
        // A chord over angle s strays r * (1 - cos(s / 2)) from its arc; setting that to 0.25
        // gives the step. With r = 100 output pixels the step is about 0.141 radians, so a full
        // circle takes 45 segments. The lower bound on r keeps the acos argument at 0.5 or more.
        float r = std::max(radius * list_.view().scale, 0.5f);
        float step = 2 * std::acos(std::max(1 - 0.25f / r, -1.0f));
        int n = step > 0 ? static_cast<int>(std::ceil(std::abs(span) / step)) : 8;
        // Even a dot needs three segments to have an area, and the upper limit bounds the work for
        // huge arcs, whose chords may then stray further.
        return std::clamp(n, 3, 160);
    }
    // Appends the points of an elliptic arc from angle a0 to a1 (radians, counter-clockwise).
    void Arc(std::vector<Vec2>& out, Vec2 c, float rx, float ry, float a0, float a1) const {
        // The larger radius sets the count, so the flatter direction is at least as fine. Both end
        // points are included (n + 1 in all), and they are added after whatever `out` already
        // holds, which lets Face start a shape with a point of its own.
        int n = Steps(std::max(rx, ry), a1 - a0);
        for (int i = 0; i <= n; ++i) {
            float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
    }
    std::vector<Vec2> Ellipse(Vec2 c, float rx, float ry) const {
        std::vector<Vec2> out;
        Arc(out, c, rx, ry, 0, kTwoPi);
        // The point at a full turn repeats the first one; the outline is closed by whoever fills
        // or strokes it.
        out.pop_back();
        return out;
    }
    std::vector<Vec2> RoundRect(float x0, float y0, float x1, float y1, float r) const {
        // The corners may come in either order. Sorting them first also keeps the clamp's upper
        // bound from going negative, which std::clamp doesn't allow.
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        r = std::clamp(r, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
        std::vector<Vec2> out;
        // A corner radius under half an output pixel can't be seen, so four points do.
        if (r * list_.view().scale < 0.5f) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // Corners run counter-clockwise from the lower right; the straight sides appear by joining
        // the end of one arc to the start of the next.
        Arc(out, {x1 - r, y0 + r}, r, r, -kPi / 2, 0);
        Arc(out, {x1 - r, y1 - r}, r, r, 0, kPi / 2);
        Arc(out, {x0 + r, y1 - r}, r, r, kPi / 2, kPi);
        Arc(out, {x0 + r, y0 + r}, r, r, kPi, 1.5f * kPi);
        return out;
    }
    // A regular or star polygon about c, its first point straight up.
    static std::vector<Vec2> Star(Vec2 c, int points, float outer, float inner, float turn = 0) {
        std::vector<Vec2> out;
        // With an inner radius the points alternate between outer and inner, so a five-pointed
        // star has 10 vertices 36 degrees apart. An inner radius of 0 gives a plain polygon:
        // Star(c, 3, r, 0) is a triangle.
        int n = inner > 0 ? points * 2 : points;
        for (int i = 0; i < n; ++i) {
            float r = (inner > 0 && (i % 2)) ? inner : outer;
            float a = kPi / 2 + turn + kTwoPi * static_cast<float>(i) / static_cast<float>(n);
            out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        return out;
    }

    void Fill(const std::vector<Vec2>& local, Color c) {
        // Written as a negated test so that a NaN alpha is dropped along with a nearly clear one.
        if (!(c.a > 0.002f)) return;
        Map(local);
        list_.FillPolygon(points_.data(), points_.size(), c);
    }
    // Colours blend from `bottom` at local y0 to `top` at y1.
    void FillV(const std::vector<Vec2>& local, Color top, Color bottom, float y0, float y1) {
        if (!(top.a > 0.002f) && !(bottom.a > 0.002f)) return;
        Map(local);
        colors_.resize(local.size());
        // The blend follows y0 and y1, not the outline's own extent, so a shape that stops short
        // of them never reaches the end colours. Coin's inner disc, 0.84 r in a range of 1 r, runs
        // from 0.08 to 0.92. A zero span takes the top colour rather than dividing by zero.
        float span = y1 - y0;
        for (size_t i = 0; i < local.size(); ++i)
            colors_[i] = Color::Lerp(bottom, top, span != 0 ? (local[i].y - y0) / span : 1);
        list_.FillPolygon(points_.data(), colors_.data(), points_.size());
    }
    void Stroke(const std::vector<Vec2>& local, bool closed, float width, Color c) {
        if (!(c.a > 0.002f)) return;
        Map(local);
        list_.StrokePath(points_.data(), points_.size(), closed, width, c);
    }
    void Line(Vec2 a, Vec2 b, float width, Color c, bool roundEnds = true) {
        Stroke({a, b}, false, width, c);
        // The ends are discs of half the stroke's width centred on a and b, so a rounded line
        // reaches that much past both points.
        if (roundEnds) {
            Fill(Ellipse(a, width * 0.5f, width * 0.5f), c);
            Fill(Ellipse(b, width * 0.5f, width * 0.5f), c);
        }
    }
    void FillSharp(const std::vector<Vec2>& local, Color c) {
        Map(local);
        list_.FillPolygonSharp(points_.data(), points_.size(), c);
    }
    // A rect blending from `bottom` at y0 to `top` at y1; a texture stretch when the frame is
    // upright, which costs far less than blended triangles.
    void Gradient(float x0, float y0, float x1, float y1, Color top, Color bottom) {
        // Holds only while the local axes still point along the output's with unit length; then
        // the width and height can be passed on unchanged. A turned, mirrored or scaled frame goes
        // through Map as a four-point polygon instead.
        if (std::abs(frame_.ex.x - 1) < 1e-4f && std::abs(frame_.ey.y - 1) < 1e-4f) {
            Vec2 o = frame_.At(x0, y0);
            list_.VerticalGradient({o.x, o.y, x1 - x0, y1 - y0}, top, bottom);
        } else {
            FillV({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, top, bottom, y0, y1);
        }
    }
    // Raw triangles in local coordinates.
    void Mesh(const std::vector<Vec2>& local, const std::vector<Color>& colors,
              const std::vector<int>& indices) {
        // `colors` needs one entry for each point, and `indices` count from 0 within this call's
        // points, three to a triangle.
        Map(local);
        list_.Triangles(points_.data(), colors.data(), points_.size(), indices.data(), indices.size());
    }
    // Output pixels in local units.
    float pixel() const { return list_.pixel(); }

private:
    void Map(const std::vector<Vec2>& local) {
        // Overwrites the previous outline, so the mapped points have to reach the list before the
        // next call to Map.
        points_.resize(local.size());
        for (size_t i = 0; i < local.size(); ++i) points_[i] = frame_.At(local[i]);
    }

    // Both are held by reference, so the list and the frame must outlive the pen.
    DrawList& list_;
    const ArtFrame& frame_;
    // Scratch buffers, kept between calls so that a picture of many polygons doesn't allocate for
    // each one.
    std::vector<Vec2> points_;
    std::vector<Color> colors_;
};

// A block's length is read from its proportions: a frame of 196 by 64 gives 3.06, so 3 cells.
// Rounding absorbs small differences in size, and a zero or NaN height counts as one cell. The
// result is at least 1, so callers can divide by it.
int CellsOf(const ArtFrame& f) {
    if (!(f.h > 0)) return 1;
    return std::clamp(static_cast<int>(std::lround(f.w / f.h)), 1, 64);
}

// One of eight glyphs centred on c, about 2g across.
void Glyph(Pen& pen, Vec2 c, float g, int symbol, Color ink) {
    // C++ keeps the sign of the dividend in %, so the second step brings negative symbols into 0
    // to 7: -3 becomes 5, and 10 becomes 2.
    switch (((symbol % 8) + 8) % 8) {
        case 0:  // circle
            pen.Fill(pen.Ellipse(c, 0.92f * g, 0.92f * g), ink);
            break;
        case 1:  // square
            pen.Fill(pen.RoundRect(c.x - 0.8f * g, c.y - 0.8f * g, c.x + 0.8f * g, c.y + 0.8f * g, 0.18f * g),
                     ink);
            break;
        case 2:  // triangle, its weight centred
            // The tip ends 1.08 g above c and the base 0.69 g below it, since a triangle's centre
            // of mass lies a third of the way up.
            pen.Fill(Pen::Star({c.x, c.y - 0.1f * g}, 3, 1.18f * g, 0), ink);
            break;
        case 3:  // diamond
            pen.Fill({{c.x, c.y - 1.15f * g},
                      {c.x + 0.9f * g, c.y},
                      {c.x, c.y + 1.15f * g},
                      {c.x - 0.9f * g, c.y}},
                     ink);
            break;
        case 4: {  // cross: one outline, so a translucent ink never doubles where the arms meet
            float l = 1.02f * g, t = 0.33f * g;
            pen.Fill({{c.x - t, c.y - l},
                      {c.x + t, c.y - l},
                      {c.x + t, c.y - t},
                      {c.x + l, c.y - t},
                      {c.x + l, c.y + t},
                      {c.x + t, c.y + t},
                      {c.x + t, c.y + l},
                      {c.x - t, c.y + l},
                      {c.x - t, c.y + t},
                      {c.x - l, c.y + t},
                      {c.x - l, c.y - t},
                      {c.x - t, c.y - t}},
                     ink);
            break;
        }
        case 5:  // star
            pen.Fill(Pen::Star({c.x, c.y - 0.05f * g}, 5, 1.2f * g, 0.5f * g), ink);
            break;
        case 6:  // ring
            pen.Stroke(pen.Ellipse(c, 0.78f * g, 0.78f * g), true, 0.36f * g, ink);
            break;
        default:  // bar
            pen.Fill(
                pen.RoundRect(c.x - 1.05f * g, c.y - 0.32f * g, c.x + 1.05f * g, c.y + 0.32f * g, 0.3f * g),
                ink);
            break;
    }
}

// The rounded body every block-shaped picture shares: tile, flash and outline line up.
struct TileBody {
    // The order matters: members are initialised as declared, and margin and radius are computed
    // from cell. For a 192 by 64 frame with 3 cells, cell is 64, margin 2.88 and radius 12.8.
    float cell, margin, radius;
    explicit TileBody(const ArtFrame& f, int cells)
        : cell(std::min(f.h, f.w / static_cast<float>(cells))), margin(0.045f * cell), radius(0.2f * cell) {}
};

// Sizes are fractions of one cell, not of the whole frame, so a long piece has the same rims and
// corners as a short one. The tile is painted as a stack of rounded rects, each covering most of
// the last.
void Tile(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    const int cells = CellsOf(f);
    TileBody b(f, cells);
    const float c = b.cell, m = b.margin, r = b.radius, w = f.w, h = f.h;
    // Under one output pixel a cell has no room for any of the detail below.
    if (c < pen.pixel()) return;
    // Drop shadow, then the bevel: a dark rim below, a light rim above, the face between.
    pen.Fill(pen.RoundRect(m, m - 0.07f * c, w - m, h - m - 0.07f * c, r), Ink(0, 0, 0, 0.22f * col.a));
    // What stays visible of each layer is the edge the next one leaves bare. In a 64-unit cell the
    // dark rim starts at 2.88 from the bottom, the light rim at 8.64 and the face at 11.52, so the
    // lower edge looks thickest.
    pen.FillV(pen.RoundRect(m, m, w - m, h - m, r), Shade(col, 0.78f), Shade(col, 0.52f), m, h - m);
    pen.FillV(pen.RoundRect(m, m + 0.09f * c, w - m, h - m, r), Lift(col, 0.5f), Lift(col, 0.12f), m, h - m);
    const float fx = m + 0.075f * c, fy0 = m + 0.135f * c, fy1 = h - m - 0.075f * c;
    pen.FillV(pen.RoundRect(fx, fy0, w - fx, fy1, r * 0.7f), Lift(col, 0.14f), Shade(col, 0.92f), fy0, fy1);
    // Gloss over the upper half of the face.
    pen.FillV(pen.RoundRect(fx + 0.05f * c, h * 0.6f, w - fx - 0.05f * c, fy1 - 0.04f * c, r * 0.5f),
              Ink(1, 1, 1, 0.24f * col.a), Ink(1, 1, 1, 0.04f * col.a), h * 0.6f, fy1);
    // Grooves between the cells of one piece, so its length reads at a glance.
    for (int k = 1; k < cells; ++k) {
        // Starts at 1 because a groove belongs between two cells; a single cell has none.
        float x = static_cast<float>(k) * c;
        // A dark line with a light one just right of it reads as a cut. Both stop short of the
        // face's top and bottom so that their round ends stay on it.
        pen.Line({x - 0.012f * c, fy0 + 0.03f * c}, {x - 0.012f * c, fy1 - 0.03f * c}, 0.035f * c,
                 Fade(Shade(col, 0.62f), 0.7f));
        pen.Line({x + 0.022f * c, fy0 + 0.03f * c}, {x + 0.022f * c, fy1 - 0.03f * c}, 0.025f * c,
                 Fade(Lift(col, 0.5f), 0.45f));
    }
    // A negative symbol means a plain tile.
    if (symbol < 0) return;
    const float g = 0.2f * c;
    for (int k = 0; k < cells; ++k) {
        // Raised slightly because the face isn't centred in the cell: its insets of 0.135 below
        // and 0.075 above put its middle 0.03 cells higher than the frame's.
        Vec2 centre{(static_cast<float>(k) + 0.5f) * c, h * 0.5f + 0.015f * c};
        // The dark copy goes first and a little lower, so it shows as a shadow under the white
        // glyph.
        Glyph(pen, {centre.x, centre.y - 0.035f * c}, g, symbol, Fade(Shade(col, 0.42f), 0.6f));
        Glyph(pen, centre, g, symbol, Ink(1, 1, 1, 0.94f * col.a));
    }
}

// Uses the margin and radius of Tile's body, so it covers that body exactly. It has no timing of
// its own: a fade has to come in through col's alpha.
void Flash(Pen& pen, const ArtFrame& f, Color col) {
    TileBody b(f, CellsOf(f));
    pen.Fill(pen.RoundRect(b.margin, b.margin, f.w - b.margin, f.h - b.margin, b.radius), col);
}

void Outline(Pen& pen, const ArtFrame& f, Color col) {
    TileBody b(f, CellsOf(f));
    const float c = b.cell;
    float e = 0.01f * c;
    // Widening the radius by the same e as the rect keeps the corner centres where they were, so
    // the gap to the frame is even all round.
    auto ring = pen.RoundRect(-e, -e, f.w + e, f.h + e, b.radius + e);
    // The wide faint stroke is a glow and must come before the solid one, which would otherwise be
    // tinted by it.
    pen.Stroke(ring, true, 0.2f * c, Fade(col, 0.2f));
    pen.Stroke(ring, true, 0.075f * c, col);
    auto inner = pen.RoundRect(0.05f * c, 0.05f * c, f.w - 0.05f * c, f.h - 0.05f * c, b.radius * 0.8f);
    pen.Stroke(inner, true, 0.025f * c, Fade(Ink(1, 1, 1, 1), 0.5f * col.a));
}

// Everything is a function of age, so a frame can be drawn on its own without the ones before it.
// The burst lasts 0.9 seconds; outside that time nothing is drawn.
void Explosion(Pen& pen, const ArtFrame& f, Color col, float age) {
    constexpr float kLength = 0.9f;
    const float p = age / kLength;
    if (p >= 1 || p < 0) return;
    const int cells = CellsOf(f);
    const float c = std::min(f.h, f.w / static_cast<float>(cells));
    const float left = 1 - p;
    // Fast at first, then slowing: at half time the sparks have covered 0.75 of their way.
    const float ease = 1 - left * left;
    // A short white-hot flash over the row.
    if (p < 0.25f) {
        // k falls from 1 to 0 over the first quarter, 0.225 seconds; squaring it makes the flash
        // drop off quickly while the rect swells by up to 0.1 cells.
        float k = 1 - p / 0.25f;
        float grow = 0.1f * c * (1 - k);
        pen.Fill(pen.RoundRect(-grow, -grow, f.w + grow, f.h + grow, 0.22f * c),
                 Fade(Lift(col, 0.85f), 0.9f * k * k));
    }
    // A soft glow round the row that swells and is gone by half time.
    if (p < 0.5f) {
        float k = 1 - p / 0.5f;
        float g = c * (0.08f + 0.3f * ease);
        pen.Fill(pen.RoundRect(-g, -g, f.w + g, f.h + g, 0.3f * c + g), Fade(col, 0.22f * k * k));
    }
    for (int k = 0; k < cells; ++k) {
        Vec2 centre{(static_cast<float>(k) + 0.5f) * c, f.h * 0.5f};
        // Sparks: each flies out along its own fixed direction, slows, falls and fades.
        for (int i = 0; i < 9; ++i) {
            // The seed depends only on the cell and the spark, so each spark keeps its direction,
            // speed and size from frame to frame. The offsets +1 and +2 draw further values for
            // the same spark.
            uint32_t seed = static_cast<uint32_t>(k * 131 + i * 17 + 7);
            // Each spark gets its own ninth of the circle and a random place within it, so the
            // burst is uneven but never leaves one side empty.
            float angle = kTwoPi * (static_cast<float>(i) + Hash01(seed)) / 9.0f;
            float speed = 0.5f + 1.3f * Hash01(seed + 1);
            Vec2 dir{std::cos(angle), std::sin(angle)};
            // Flight follows the easing while the fall grows with p squared. At p = 0.5 a spark of
            // speed 1 is 0.75 cells out along its direction and has dropped 0.175 cells.
            Vec2 at = centre + dir * (speed * c * ease) + Vec2{0, -0.7f * c * p * p};
            float size = c * (0.06f + 0.07f * Hash01(seed + 2)) * (1 - 0.5f * p);
            Vec2 side{-dir.y, dir.x};
            // Starts nearly white and reaches the piece's own colour at p = 0.625, fading out all
            // the while.
            Color spark =
                Fade(Color::Lerp(Lift(col, 0.9f), col, std::min(1.0f, p * 1.6f)), std::pow(left, 1.2f));
            // A thin kite pointing along the flight: the tip is 2.4 sizes ahead, the tail 1
            // behind, which looks like a streak.
            pen.FillSharp({at + dir * (size * 2.4f), at + side * (size * 0.5f), at - dir * (size * 1.0f),
                           at - side * (size * 0.5f)},
                          spark);
        }
        // Two four-point twinkles that flare and die early.
        float life = p * 2.2f;
        // Ends at p of about 0.45, some 0.41 seconds in. The sine below grows a twinkle from
        // nothing to 0.26 cells and back, so it neither pops in nor out.
        if (life < 1)
            for (int i = 0; i < 2; ++i) {
                uint32_t seed = static_cast<uint32_t>(k * 71 + i * 29 + 3);
                Vec2 at{centre.x + (Hash01(seed) - 0.5f) * c * 0.9f,
                        centre.y + (Hash01(seed + 1) - 0.5f) * c * 0.8f};
                float size = c * 0.26f * std::sin(life * kPi);
                pen.FillSharp(Pen::Star(at, 4, size, size * 0.2f, 0), Fade(Ink(1, 1, 0.94f, 1), col.a));
            }
    }
}

// The still surface lies at the frame's top edge, so crests rise above the frame. Drawing goes
// from the back wave to the front one, then the body, the surface line, and last the glints and
// bubbles that must show over it.
void Water(Pen& pen, const ArtFrame& f, Color col, double time) {
    // Wave sizes are measured in the frame's unit so they don't stretch with the water's depth;
    // without a unit the height stands in.
    const float u = f.unit > 0 ? f.unit : f.h;
    const float w = f.w, h = f.h;
    // Wrapped before narrowing to float, since a sine of a very large float argument would move in
    // visible jerks. The glints and bubbles use the full double time through Frac.
    const float t = static_cast<float>(std::fmod(time, 10000.0));
    auto wave = [&](float x, float phase, float amp) {
        // Two sines of different length run in opposite directions, so the surface doesn't look
        // like one pattern sliding by. The weights add up to 1, so the result never exceeds amp
        // either way.
        return amp * (0.62f * std::sin(x / u * kTwoPi / 2.7f + t * 1.3f + phase) +
                      0.38f * std::sin(x / u * kTwoPi / 1.45f - t * 2.05f + 1.7f * phase));
    };
    const float amp = 0.085f * u;
    // About one column for every 9 output pixels: water 1200 pixels wide gets 133. The limits keep
    // small water smooth and wide water affordable.
    const int columns = std::clamp(static_cast<int>(w / (9 * pen.pixel())), 24, 140);
    std::vector<Vec2> points;
    std::vector<Color> colors;
    std::vector<int> indices;
    // A strip over the columns: rows of vertices from the wavy top down to fixed depths.
    auto strip = [&](auto topOf, const std::vector<std::pair<float, Color>>& rows, Color topColor) {
        points.clear();
        colors.clear();
        indices.clear();
        const int rowCount = static_cast<int>(rows.size()) + 2;  // soft edge, top, depths
        for (int i = 0; i <= columns; ++i) {
            float x = w * static_cast<float>(i) / static_cast<float>(columns);
            float top = topOf(x);
            // A clear vertex one output pixel above the surface makes the triangles fade out
            // there, which smooths the edge.
            points.push_back({x, top + pen.pixel()});
            colors.push_back(Fade(topColor, 0));
            points.push_back({x, top});
            colors.push_back(topColor);
            for (auto& [depth, color] : rows) {
                // A depth above the surface is pulled down to it, so the strip collapses to
                // nothing there instead of folding over itself.
                points.push_back({x, std::min(top, depth)});
                colors.push_back(color);
            }
        }
        for (int i = 0; i < columns; ++i)
            for (int r = 0; r + 1 < rowCount; ++r) {
                // Vertices are stored column by column, rowCount to a column. With three rows, i =
                // 2 and r = 1 give a = 7 and b = 10, so the quad is the triangles 7, 10, 11 and 7,
                // 11, 8.
                int a = i * rowCount + r, b = (i + 1) * rowCount + r;
                indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        pen.Mesh(points, colors, indices);
    };
    // A paler wave behind, out of step with the front one, gives the surface depth.
    Color back = Fade(Lift(col, 0.45f), 0.5f);
    strip([&](float x) { return h + 0.07f * u + wave(x, 2.3f, amp * 1.15f); },
          {{h - 0.35f * u, Fade(back, 0)}}, back);
    // The front wave down to a line below its troughs; under that, the body is a stretched
    // gradient, not triangles, since it can fill half the screen.
    Color top = Lift(col, 0.2f);
    Color deep = Shade(col, 0.55f);
    deep.a = std::min(1.0f, col.a * 1.2f);
    const float band = h - 0.6f * u, mid = h - 4.0f * u;
    strip([&](float x) { return h + wave(x, 0, amp); }, {{band, col}}, top);
    // Neighbouring pieces share their colour at each seam: col where the strip ends, and the 0.7
    // blend where the two gradients meet. Changing one side alone would draw a visible line across
    // the water.
    pen.Gradient(0, mid, w, band, col, Color::Lerp(col, deep, 0.7f));
    pen.Gradient(0, 0, w, mid, Color::Lerp(col, deep, 0.7f), deep);
    // The lighter line along the surface.
    std::vector<Vec2> line;
    // Sampled at the same columns as the front strip, so the line follows the strip's straight
    // segments and not a slightly different curve.
    for (int i = 0; i <= columns; ++i) {
        float x = w * static_cast<float>(i) / static_cast<float>(columns);
        line.push_back({x, h + wave(x, 0, amp) - 0.025f * u});
    }
    pen.Stroke(line, false, 0.075f * u, Fade(Lift(col, 0.75f), 0.85f / std::max(col.a, 0.01f) * col.a));
    // Glints that drift under the surface and bubbles that rise to it.
    for (int i = 0; i < 7; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 37 + 11);
        // Each glint drifts at 0.01 to 0.03 of the width a second, so a crossing takes between 33
        // and 100 seconds; Frac then brings it back to the left edge.
        float x = Frac(Hash01(seed) + time * 0.02 * (0.5 + Hash01(seed + 1))) * w;
        // Rides on the front wave at its own x, between 0.28 and 0.78 units below the surface, so
        // it bobs with the water.
        float y = h + wave(x, 0, amp) - (0.28f + 0.5f * Hash01(seed + 2)) * u;
        float len = (0.22f + 0.25f * Hash01(seed + 3)) * u;
        float shimmer = 0.5f + 0.5f * std::sin(t * 1.7f + static_cast<float>(i) * 2.1f);
        pen.Line({x - len * 0.5f, y}, {x + len * 0.5f, y}, 0.045f * u,
                 Fade(Ink(1, 1, 1, 1), 0.22f * shimmer * col.a));
    }
    for (int i = 0; i < 9; ++i) {
        uint32_t seed = static_cast<uint32_t>(i * 53 + 5);
        // Runs from 0 to 1 and starts again, 0.08 to 0.15 of the way each second, so a bubble's
        // climb takes about 7 to 12 seconds. The hashed offset keeps the bubbles from starting
        // together.
        float rise = Frac(time * (0.08 + 0.07 * Hash01(seed + 1)) + Hash01(seed + 2));
        float x = Hash01(seed) * w + 0.12f * u * std::sin(t * 1.4f + static_cast<float>(i));
        float surface = h + wave(x, 0, amp);
        float y = surface - 3.6f * u * (1 - rise);
        float r = (0.045f + 0.05f * Hash01(seed + 3)) * u;
        // Fades in over the first fifth of the climb and out over the last quarter, which hides
        // the jump back to the bottom.
        float alpha = std::min(1.0f, (1 - rise) * 4) * std::min(1.0f, rise * 5) * 0.6f;
        // A bubble whose rim would poke through the surface is left out for the rest of its climb.
        if (y + r > surface) continue;
        pen.Stroke(pen.Ellipse({x, y}, r, r), true, 0.25f * r, Fade(Lift(col, 0.8f), alpha));
    }
}

void Background(Pen& pen, const ArtFrame& f, Color col) {
    const float w = f.w, h = f.h;
    pen.FillV(pen.RoundRect(0, 0, w, h, 0), Lift(col, 0.16f), Shade(col, 0.5f), 0, h);
    // Soft, large discs of light keep a flat gradient from looking empty.
    for (int i = 0; i < 7; ++i) {
        // Fixed seeds and no use of time: the discs stay put, which HoldsStill relies on for this
        // shape.
        uint32_t seed = static_cast<uint32_t>(i * 19 + 1);
        float r = (0.12f + 0.2f * Hash01(seed)) * std::min(w, h);
        Vec2 c{Hash01(seed + 1) * w, (0.25f + 0.75f * Hash01(seed + 2)) * h};
        pen.Fill(pen.Ellipse(c, r, r), Ink(1, 1, 1, (0.025f + 0.025f * Hash01(seed + 3)) * col.a));
    }
}

// Paints the body only; eyes and mouth are the separate "face" shape. Ellipses follow the frame's
// width and height separately, so the figure stretches with it.
void Character(Pen& pen, const ArtFrame& f, Color col) {
    const float w = f.w, h = f.h, cx = w * 0.5f;
    if (std::min(w, h) < pen.pixel()) return;
    pen.Fill(pen.Ellipse({cx, 0.06f * h}, 0.36f * w, 0.06f * h), Ink(0, 0, 0, 0.22f * col.a));
    Color limb = Shade(col, 0.7f);
    pen.Fill(pen.Ellipse({cx - 0.2f * w, 0.1f * h}, 0.13f * w, 0.075f * h), limb);
    pen.Fill(pen.Ellipse({cx + 0.2f * w, 0.1f * h}, 0.13f * w, 0.075f * h), limb);
    // The hands reach exactly to the frame's sides (0.42 + 0.08 = 0.5 of the width). Their inner
    // parts are covered by the body, so limbs have to be painted before it.
    pen.Fill(pen.Ellipse({cx - 0.42f * w, 0.42f * h}, 0.08f * w, 0.11f * h), limb);
    pen.Fill(pen.Ellipse({cx + 0.42f * w, 0.42f * h}, 0.08f * w, 0.11f * h), limb);
    // A leaf-like tuft on top.
    pen.Fill(Pen::Star({cx + 0.04f * w, 0.88f * h}, 3, 0.09f * std::min(w, h), 0, 0.35f), Shade(col, 0.8f));
    const float cy = 0.47f * h, ry = 0.39f * h;
    pen.FillV(pen.Ellipse({cx, cy}, 0.43f * w, ry), Lift(col, 0.24f), Shade(col, 0.78f), cy - ry, cy + ry);
    pen.Fill(pen.Ellipse({cx, 0.34f * h}, 0.25f * w, 0.17f * h), Fade(Lift(col, 0.4f), 0.55f));
    pen.Fill(pen.Ellipse({cx - 0.17f * w, 0.68f * h}, 0.1f * w, 0.06f * h), Ink(1, 1, 1, 0.38f * col.a));
}

void Eye(Pen& pen, Vec2 c, float r, Vec2 look, Color ink, Color white) {
    pen.Fill(pen.Ellipse(c, r, r * 1.1f), white);
    // `look` is a direction in units of 0.35 r, with y up. The furthest any face asks for is 0.3,
    // which moves the pupil by about 0.1 r and keeps it well inside the white.
    Vec2 pupil = c + look * (r * 0.35f);
    pen.Fill(pen.Ellipse(pupil, r * 0.58f, r * 0.62f), ink);
    pen.Fill(pen.Ellipse(pupil + Vec2{-0.22f * r, 0.25f * r}, r * 0.2f, r * 0.2f), white);
}

// Eyes and mouth in the top of the frame: breath faces 0 (distressed) .. 3 (happy), 10 falling,
// 11 dead; anything else shows the calm face.
void Face(Pen& pen, const ArtFrame& f, Color col, int symbol) {
    // Features are placed by width and height but sized by the shorter side, so eyes stay round
    // and lines even in a frame that isn't square.
    const float w = f.w, h = f.h, s = std::min(w, h);
    if (s < pen.pixel()) return;
    const Color ink = Mul(Ink(0.14f, 0.1f, 0.2f, 1), col);
    const Color white = Ink(1, 1, 1, col.a);
    const Color mouthRed = Ink(0.55f, 0.14f, 0.22f, col.a);
    const Vec2 left{0.36f * w, 0.58f * h}, right{0.64f * w, 0.58f * h};
    const float er = 0.085f * s, line = 0.035f * s;
    const Vec2 mouth{0.5f * w, 0.4f * h};
    std::vector<Vec2> path;
    auto arc = [&](Vec2 c, float rx, float ry, float a0, float a1) {
        // Arc appends, so the shared path has to be emptied first. Angles run counter-clockwise
        // with y up: 0.15 to 0.85 pi bows upwards (a frown or a smiling eye), 1.15 to 1.85 pi
        // downwards (a smile).
        path.clear();
        pen.Arc(path, c, rx, ry, a0, a1);
        pen.Stroke(path, false, line, ink);
    };
    auto brows = [&](float inner, float outer) {
        // Both heights are measured from the eye's centre in shares of s. An inner end above the
        // outer one looks worried: 0.13 against 0.1 is mild, 0.17 against 0.1 steep, and equal
        // values are level.
        pen.Line({left.x - 0.07f * s, left.y + outer * s}, {left.x + 0.06f * s, left.y + inner * s},
                 line * 0.8f, ink);
        pen.Line({right.x + 0.07f * s, right.y + outer * s}, {right.x - 0.06f * s, right.y + inner * s},
                 line * 0.8f, ink);
    };
    switch (symbol) {
        case 3: {  // happy: smiling eyes, open smile, rosy cheeks
            arc(left + Vec2{0, -0.03f * s}, 0.07f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            arc(right + Vec2{0, -0.03f * s}, 0.07f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            std::vector<Vec2> smile{{mouth.x - 0.11f * s, mouth.y + 0.02f * s}};
            // Only the lower half of the ellipse; filling closes it with a straight edge from end
            // to start, which makes the flat upper lip.
            pen.Arc(smile, {mouth.x, mouth.y + 0.02f * s}, 0.11f * s, 0.1f * s, kPi, 2 * kPi);
            pen.Fill(smile, mouthRed);
            pen.Fill(pen.Ellipse({mouth.x, mouth.y - 0.045f * s}, 0.05f * s, 0.03f * s),
                     Ink(0.95f, 0.45f, 0.5f, col.a));
            pen.Fill(pen.Ellipse({0.25f * w, 0.46f * h}, 0.06f * s, 0.035f * s),
                     Ink(1, 0.45f, 0.5f, 0.45f * col.a));
            pen.Fill(pen.Ellipse({0.75f * w, 0.46f * h}, 0.06f * s, 0.035f * s),
                     Ink(1, 0.45f, 0.5f, 0.45f * col.a));
            break;
        }
        case 1:  // uneasy: worried brows, a flat mouth
            Eye(pen, left, er, {0, -0.2f}, ink, white);
            Eye(pen, right, er, {0, -0.2f}, ink, white);
            brows(0.13f, 0.1f);
            pen.Line({mouth.x - 0.06f * s, mouth.y}, {mouth.x + 0.06f * s, mouth.y + 0.01f * s}, line, ink);
            break;
        case 0: {  // distressed: steep brows, a frown and a drop of sweat
            Eye(pen, left, er * 1.1f, {0, 0.3f}, ink, white);
            Eye(pen, right, er * 1.1f, {0, 0.3f}, ink, white);
            brows(0.17f, 0.1f);
            // The centre is lowered so that the arc's top, 0.06 s above it, ends up just under the
            // usual mouth line.
            arc({mouth.x, mouth.y - 0.07f * s}, 0.075f * s, 0.06f * s, 0.15f * kPi, 0.85f * kPi);
            std::vector<Vec2> drop{{0.84f * w, 0.82f * h}};
            pen.Arc(drop, {0.84f * w, 0.7f * h}, 0.045f * s, 0.05f * s, 0.2f * kPi, 0.8f * kPi + kPi);
            pen.Fill(drop, Ink(0.6f, 0.85f, 1, 0.9f * col.a));
            break;
        }
        case 10:  // falling: wide eyes, an open round mouth
            Eye(pen, left, er * 1.2f, {0, 0}, ink, white);
            Eye(pen, right, er * 1.2f, {0, 0}, ink, white);
            brows(0.19f, 0.19f);
            pen.Fill(pen.Ellipse({mouth.x, mouth.y - 0.02f * s}, 0.05f * s, 0.065f * s), mouthRed);
            break;
        case 11: {  // dead: crossed-out eyes, a wavy mouth
            for (Vec2 e : {left, right}) {
                float d = 0.055f * s;
                pen.Line(e + Vec2{-d, -d}, e + Vec2{d, d}, line, ink);
                pen.Line(e + Vec2{-d, d}, e + Vec2{d, -d}, line, ink);
            }
            path.clear();
            for (int i = 0; i <= 12; ++i) {
                // Thirteen points over 0.16 s; the sine repeats every six of them, so the mouth
                // has two full waves.
                float x = mouth.x - 0.08f * s + 0.16f * s * static_cast<float>(i) / 12.0f;
                path.push_back({x, mouth.y + 0.015f * s * std::sin(static_cast<float>(i) * kPi / 3)});
            }
            pen.Stroke(path, false, line, ink);
            break;
        }
        // Breath 2 lands here too, between uneasy and happy.
        default:  // content: open eyes, a small smile
            Eye(pen, left, er, {0.1f, -0.1f}, ink, white);
            Eye(pen, right, er, {0.1f, -0.1f}, ink, white);
            arc({mouth.x, mouth.y + 0.04f * s}, 0.075f * s, 0.065f * s, 1.15f * kPi, 1.85f * kPi);
            break;
    }
}

void Bubble(Pen& pen, const ArtFrame& f, Color col) {
    float r = std::min(f.w, f.h) * 0.5f;
    Vec2 c{f.w * 0.5f, f.h * 0.5f};
    pen.Fill(pen.Ellipse(c, r, r), Fade(Lift(col, 0.5f), 0.16f));
    pen.Stroke(pen.Ellipse(c, r * 0.93f, r * 0.93f), true, 0.13f * r, Fade(Lift(col, 0.65f), 0.8f));
    pen.Fill(pen.Ellipse(c + Vec2{-0.35f * r, 0.35f * r}, 0.18f * r, 0.13f * r), Ink(1, 1, 1, 0.75f * col.a));
}

// The test for white is made after sprite colour and tint are multiplied, so a coloured tint turns
// a white sprite into a coin of that colour. The gold keeps col's alpha, so it still fades.
void Coin(Pen& pen, const ArtFrame& f, Color col) {
    // A white sprite asks for the usual gold.
    Color gold = (col.r > 0.98f && col.g > 0.98f && col.b > 0.98f) ? Ink(1, 0.78f, 0.22f, col.a) : col;
    float r = std::min(f.w, f.h) * 0.5f;
    Vec2 c{f.w * 0.5f, f.h * 0.5f};
    // A darker disc set slightly lower shows as the coin's thickness along its bottom edge.
    pen.Fill(pen.Ellipse(c + Vec2{0, -0.06f * r}, r, r), Shade(gold, 0.6f));
    pen.Fill(pen.Ellipse(c, r, r), Shade(gold, 0.8f));
    pen.FillV(pen.Ellipse(c, 0.84f * r, 0.84f * r), Lift(gold, 0.3f), Shade(gold, 0.95f), c.y - r, c.y + r);
    pen.Stroke(pen.Ellipse(c, 0.64f * r, 0.64f * r), true, 0.07f * r, Fade(Shade(gold, 0.72f), 0.85f));
    pen.Fill(Pen::Star(c, 5, 0.36f * r, 0.15f * r), Shade(gold, 0.78f));
    std::vector<Vec2> shine;
    // From 108 to 171 degrees, so the shine sits at the upper left.
    pen.Arc(shine, c, 0.74f * r, 0.74f * r, 0.6f * kPi, 0.95f * kPi);
    pen.Stroke(shine, false, 0.09f * r, Ink(1, 1, 1, 0.55f * col.a));
}

void Panel(Pen& pen, const ArtFrame& f, Color col) {
    // Corners stop growing at 28 units: a panel of 400 by 40 gets a radius of 20, one of 400 by
    // 300 gets 28.
    float r = std::min(std::min(f.w, f.h) * 0.5f, 28.0f);
    pen.Fill(pen.RoundRect(0, 0, f.w, f.h, r), col);
}

}  // namespace

// True only for shapes whose painter ignores both time and age. Water and explosion move, so they
// must stay off the list. The outline belongs here because Draw paints it steady and its beat
// comes from Pulse. Names not listed count as moving.
bool SpriteArt::HoldsStill(const std::string& shape) {
    return shape == "tile" || shape == "flash" || shape == "outline" || shape == "circle" ||
           shape == "character" || shape == "face" || shape == "bubble" || shape == "coin" ||
           shape == "background";
}

// The allowance depends on how far a painter goes past its frame. The background fills its rect
// exactly and needs none, the outline strokes a ring just outside its frame and needs most, and
// the tile's shadow drops a little below. A painter that reaches further needs a larger value
// here.
float SpriteArt::Overhang(const std::string& shape) {
    if (shape == "background") return 0;
    if (shape == "outline") return 0.16f;
    if (shape == "tile") return 0.1f;
    return 0.03f;
}

// Every result has zero alpha, so only its red, green and blue matter. They follow what the
// painter puts at the picture's rim: the black shadow of tile and character, the face's ink, the
// bubble's lightened rim and the coin's dark edge. If those colours change in a painter, they need
// to change here.
Color SpriteArt::Backing(const std::string& shape, Color color) {
    if (shape == "tile" || shape == "character") return {0, 0, 0, 0};
    if (shape == "face") return {0.14f, 0.1f, 0.2f, 0};
    if (shape == "bubble") return Fade(Lift(color, 0.65f), 0);
    if (shape == "coin") return Fade(Shade(color, 0.6f), 0);
    return Fade(color, 0);
}

// Swings between 0.7 and 1, about once every 1.05 seconds. Draw doesn't apply it, so the caller
// has to work it into the outline's tint or alpha.
float SpriteArt::Pulse(const std::string& shape, double time) {
    if (shape != "outline") return 1;
    return 0.85f + 0.15f * static_cast<float>(std::sin(time * 6.0));
}

// Only water reads `time` and only explosion reads `age`; for other shapes the values don't
// matter. A shape name with no painter fills the whole frame with the plain colour, so a misspelt
// name shows up as a rectangle.
void SpriteArt::Draw(DrawList& list, const ArtFrame& frame, const SpriteAsset& sprite, Color tint,
                     double time, float age) {
    // Negated comparisons also turn away NaN sizes, which would otherwise pass into the painters'
    // divisions and clamps.
    if (!(frame.w > 0) || !(frame.h > 0)) return;
    Color col = Mul(sprite.color, tint);
    if (!(col.a > 0.002f)) return;
    Pen pen(list, frame);
    const std::string& s = sprite.shape;
    if (s == "tile")
        Tile(pen, frame, col, sprite.symbol);
    else if (s == "outline")
        Outline(pen, frame, col);
    else if (s == "flash")
        Flash(pen, frame, col);
    else if (s == "explosion")
        Explosion(pen, frame, col, age);
    else if (s == "circle")
        pen.Fill(pen.Ellipse({frame.w * 0.5f, frame.h * 0.5f}, frame.w * 0.5f, frame.h * 0.5f), col);
    else if (s == "water")
        Water(pen, frame, col, time);
    else if (s == "character")
        Character(pen, frame, col);
    else if (s == "face")
        Face(pen, frame, col, sprite.symbol);
    else if (s == "bubble")
        Bubble(pen, frame, col);
    else if (s == "coin")
        Coin(pen, frame, col);
    else if (s == "background")
        Background(pen, frame, col);
    else if (s == "panel")
        Panel(pen, frame, col);
    else
        pen.Fill({{0, 0}, {frame.w, 0}, {frame.w, frame.h}, {0, frame.h}}, col);
}

}  // namespace engine
