/*
 * Holds the desktop drawing code to exact pixels. The same drawing goes into two small surfaces
 * that start out alike, one where SDL's software renderer does everything and one where the
 * DrawList may write into the surface itself, and the two are then compared channel by channel.
 * Other tests set the portable kernels against the vector ones on plain arrays of pixels, check
 * how a picture is split into spans, and play several frames in a row to see that redrawing only
 * what changed ends in the same picture. All content comes from a fixed hash, so a failing case
 * fails again in the same way.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/Compositor.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/Rasterizer.h"
#include "engine/desktop/SpanImage.h"

using namespace engine;

namespace {

// Small enough to compare every pixel in every case, yet wider and higher than the picture, so
// that a copy can lie inside, hang over an edge or miss the output.
constexpr int kWidth = 64, kHeight = 48;
constexpr int kPictureWidth = 40, kPictureHeight = 14;

// Scrambles a number into noise, the same for the same seed on every run and platform. The
// arithmetic is unsigned, so the products wrap around by rule.
uint32_t Mix(uint32_t seed) {
    seed ^= seed >> 16;
    seed *= 0x7feb352du;
    seed ^= seed >> 15;
    seed *= 0x846ca68bu;
    return seed ^ (seed >> 16);
}

// A picture as the game keeps them: clear corners, a translucent rim of every kind of alpha,
// an opaque inside long enough to be copied whole, broken by a few translucent pixels.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(kPictureWidth * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            const uint32_t noise = Mix(static_cast<uint32_t>(y * kPictureWidth + x));
            // Distance to the nearest side, 0 on the outermost pixels. From 3 inwards the picture
            // is opaque, the outermost ring has alphas up to 127, and the two rings between have
            // any alpha.
            const int edge = std::min({x, y, kPictureWidth - 1 - x, kPictureHeight - 1 - y});
            uint32_t alpha = edge >= 3 ? 255 : edge == 0 ? noise >> 24 & 0x7f : noise >> 24;
            // Clears 2 x 2 pixels in each corner. Only their alpha is 0; the colour bits stay
            // noise, so a blend that let clear pixels count would show.
            if ((x < 2 || x >= kPictureWidth - 2) && (y < 2 || y >= kPictureHeight - 2)) alpha = 0;
            // Hits columns 5, 18 and 31 with alphas from 100 to 199, which leaves opaque stretches
            // of 2, 12, 12 and 5 pixels in a row of the inside.
            if (edge >= 3 && x % 13 == 5) alpha = 100 + (noise >> 24) % 100;
            pixels[static_cast<size_t>(y * kPictureWidth + x)] = alpha << 24 | (noise & 0xffffff);
        }
    return pixels;
}

// One output, drawn into by SDL's software renderer through a DrawList that composites its
// copies itself or not.
struct Output {
    // Both kinds get the same surface, renderer and noise; they differ only in whether the list is
    // told of the surface. Without SetSurface it has nothing to write into and must leave the
    // drawing to SDL.
    Output(Uint32 format, bool composite) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // The same opaque noise behind every case.
        auto* pixels = static_cast<uint32_t*>(surface->pixels);
        for (int i = 0; i < kWidth * kHeight; ++i)
            pixels[i] = 0xff000000u | Mix(static_cast<uint32_t>(i + 7));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        list = std::make_unique<DrawList>(renderer);
        // View and output have the same size, so a virtual unit is one pixel and only the
        // direction of y differs.
        list->SetView(ViewFit::Fit(kWidth, kHeight, kWidth, kHeight));
        if (composite) list->SetSurface(surface);
    }
    // The order matters: the list goes while its renderer still exists, the texture before the
    // renderer that made it, and the surface last because the renderer draws into it.
    ~Output() {
        list.reset();
        if (texture) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The picture's texture, made once: it lasts until the output goes.
    SDL_Texture* Texture(const std::vector<uint32_t>& pixels, SDL_BlendMode mode) {
        // Later calls get the first texture whatever pixels or mode they ask for, so one Output
        // serves one picture in one mode. Each Output makes its own, as an SDL texture belongs to
        // its renderer.
        if (texture) return texture;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                    kPictureWidth, kPictureHeight);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kPictureWidth * 4);
        SDL_SetTextureBlendMode(texture, mode);
        return texture;
    }
    // The raw 32-bit pixel, with y counted from the top. The pitch is in bytes, hence the division
    // by 4.
    uint32_t At(int x, int y) const {
        return static_cast<const uint32_t*>(
            surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 4) + static_cast<size_t>(x)];
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<DrawList> list;
};

using Frame = std::function<void(Output&)>;

// Draws the same frames, one after another, into an output where SDL draws everything and
// one whose list draws what it can itself. The largest difference of a channel between the
// two at the end and where it is; empty when they are the same.
std::string Differences(Uint32 format, const std::vector<Frame>& frames) {
    // Fresh outputs for each call, so nothing carries over from one case to the next, only from
    // frame to frame within a case.
    Output sdl(format, false), own(format, true);
    for (size_t i = 0; i < frames.size(); ++i)
        for (Output* o : {&sdl, &own}) {
            // The constructor gave the surface for the first frame; each later frame gives it
            // again before drawing.
            if (i > 0 && o == &own) o->list->SetSurface(o->surface);
            frames[i](*o);
            o->list->Finish();
            // SDL queues render commands, so the surface can be behind until they are flushed.
            // Finish comes first so that whatever the list passes on by then is part of this
            // flush.
            SDL_RenderFlush(o->renderer);
        }
    int largest = 0;
    std::string where;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int shift = 0; shift < (sdl.surface->format->Amask ? 32 : 24); shift += 8) {
                const int d = std::abs(static_cast<int>(sdl.At(x, y) >> shift & 255) -
                                       static_cast<int>(own.At(x, y) >> shift & 255));
                // Strictly greater, so the place reported is the first one with the largest
                // difference, for example "3 at 12,9". With no difference the text stays empty,
                // which is what the tests expect.
                if (d > largest) {
                    largest = d;
                    where = std::to_string(d) + " at " + std::to_string(x) + "," + std::to_string(y);
                }
            }
    return where;
}

// For a single frame, where only the drawing itself is in question.
std::string Differences(Uint32 format, const Frame& frame) { return Differences(format, std::vector{frame}); }

}  // namespace

// The compositor follows the arithmetic of SDL 2.26 (the version here) to the last bit; another
// SDL may round differently, by 2 a channel at most.
TEST(Compositor, CopiesGiveSdlsOwnPixels) {
    // The members after tint have defaults, so a case names only what it changes from a plain,
    // unclipped blend.
    struct Case {
        const char* what;
        Rect rect;  // output pixels, top-left origin
        Color tint;
        // A virtual-space clip (y up), or none.
        std::optional<Rect> clip = std::nullopt;
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        float degrees = 0;
    };
    const Color white{1, 1, 1, 1};
    const Rect at{10, 9, kPictureWidth, kPictureHeight};
    // The numbers for the cut copies: at -13.6, -5.5 the position becomes -13, -5 and 27 columns
    // by 9 rows remain; at 44, 40 it is 20 by 8. Clips count y upwards, so one from 0 to 35 keeps
    // output rows 13 to 47 and takes the top four rows off a picture that starts at row 9, while
    // one from 30 to 48 keeps rows 0 to 17 and takes off its last five.
    const Case cases[] = {
        {"inside", at, white},
        {"a fractional position is cut towards zero", {10.7f, 9.9f, kPictureWidth, kPictureHeight}, white},
        {"partly off the left and the top", {-13.6f, -5.5f, kPictureWidth, kPictureHeight}, white},
        {"partly off the right and the bottom", {44, 40, kPictureWidth, kPictureHeight}, white},
        {"wholly off the output", {-60, 10, kPictureWidth, kPictureHeight}, white},
        {"faded", at, {1, 1, 1, 0.45f}},
        {"tinted", at, {0.8f, 0.3f, 0.55f, 1}},
        {"tinted and faded", at, {0.5f, 1, 0.25f, 0.6f}},
        {"barely there", at, {1, 1, 1, 0.01f}},
        {"clipped at the left", at, white, Rect{20, 0, 64, 48}},
        {"clipped at the right", at, white, Rect{0, 0, 31, 48}},
        {"clipped at the top (y up)", at, white, Rect{0, 0, 64, 35}},
        {"clipped at the bottom (y up)", at, white, Rect{0, 30, 64, 18}},
        {"clipped to nothing", at, white, Rect{20, 20, 0, 0}},
        {"copied without blending keeps its colours, faded or not",
         at,
         {1, 1, 1, 0.5f},
         std::nullopt,
         SDL_BLENDMODE_NONE},
        {"into a surface without alpha",
         at,
         {0.9f, 0.7f, 1, 0.8f},
         std::nullopt,
         SDL_BLENDMODE_BLEND,
         SDL_PIXELFORMAT_RGB888},
        // Copies stretched or turned go through SDL itself.
        {"stretched", {10, 9, 52, 20}, white, std::nullopt, SDL_BLENDMODE_BLEND, SDL_PIXELFORMAT_ARGB8888},
        {"turned", at, white, std::nullopt, SDL_BLENDMODE_BLEND, SDL_PIXELFORMAT_ARGB8888, 30},
    };
    const std::vector<uint32_t> pixels = Picture();
    for (const Case& c : cases) {
        // The span image and the texture hold the same pixels and must agree on blending, since
        // the list may draw from either: a texture copied without blending needs an image that
        // ignores alpha as well.
        const auto image = std::make_shared<const SpanImage>(SpanImage::FromPixels(
            pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 4,
            c.mode == SDL_BLENDMODE_NONE ? SpanImage::Alpha::Ignore : SpanImage::Alpha::Blend));
        // The lambda runs once for each output, so it may depend only on the case and on the
        // output it is given.
        const std::string differences = Differences(c.format, [&](Output& o) {
            SDL_Texture* texture = o.Texture(pixels, c.mode);
            if (c.clip) o.list->SetClip(&*c.clip);
            // Geometry before and after the copy keeps its place in the draw order.
            o.list->FillOutputRect({0, 20, 30, 6}, {0.2f, 0.9f, 0.4f, 0.7f});
            o.list->Texture(texture, c.rect, c.tint, c.degrees, image);
            // Lies across the middle of a picture placed at 10, 9. At half alpha its result
            // depends on what is below, so a copy written too early or too late changes the
            // pixels.
            o.list->FillOutputRect({24, 14, 10, 20}, {0.9f, 0.1f, 0.3f, 0.5f});
        });
        EXPECT_EQ(differences, "") << c.what;
    }
}

TEST(Compositor, ThePortableKernelGivesTheVectorOnesPixels) {
    // Pictures of random content and widths (every tail length of the four-pixel steps),
    // over random pixels, plain and tinted.
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Widths run from 1 to 37 and heights from 1 to 5. Drawn at 2, 1, the largest picture ends
        // before column 39 and row 6, inside the 40 x 8 target.
        const int w = 1 + static_cast<int>(Mix(seed) % 37), h = 1 + static_cast<int>(Mix(seed + 99) % 5);
        std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
        for (size_t i = 0; i < pixels.size(); ++i) {
            uint32_t p = Mix(seed * 1000 + static_cast<uint32_t>(i));
            // Runs of opaque and of clear pixels as well as translucent ones; or translucent
            // ones only, which blend without exceptions.
            if (seed % 3 == 0)
                p = (p & 0x00ffffffu) | (1 + (p >> 24) % 254) << 24;
            else if (i / 5 % 3 == 0)
                p |= 0xff000000u;
            else if (i / 7 % 4 == 1)
                p &= 0x00ffffffu;
            // In two seeds out of three, five pixels of every fifteen are opaque, and seven of
            // every twenty-eight are clear unless already opaque. The index runs on across rows,
            // so the runs begin at a different column in each row unless the width happens to fit
            // them. Every third seed has alphas from 1 to 254 only.
            pixels[i] = p;
        }
        const SpanImage image =
            SpanImage::FromPixels(pixels.data(), w, h, static_cast<size_t>(w) * 4, SpanImage::Alpha::Blend);
        for (Compositor::Tint tint : {Compositor::Tint{}, Compositor::Tint{200, 90, 255, 170}}) {
            // Both targets start from the same noise, so a difference at the end can only come
            // from the kernels.
            std::vector<uint32_t> vector(40 * 8), portable(40 * 8);
            for (size_t i = 0; i < vector.size(); ++i)
                vector[i] = portable[i] = Mix(static_cast<uint32_t>(i) + seed);
            // Cut by the clip too, so that spans end anywhere.
            const Compositor::Area clip{3, 0, 31, 8};
            Compositor(Compositor::Kernel::Vector).Draw({vector.data(), 40, 8, 160}, clip, image, 2, 1, tint);
            Compositor(Compositor::Kernel::Portable)
                .Draw({portable.data(), 40, 8, 160}, clip, image, 2, 1, tint);
            // Compares the whole targets and not just the clip, so a stray write by one kernel
            // outside it shows as well.
            EXPECT_EQ(vector, portable) << "seed " << seed << ", width " << w;
        }
    }
}

TEST(Compositor, SpansSkipClearPixelsAndCopyOnlyLongOpaqueStretches) {
    // One row: 3 clear, 20 opaque, 2 clear, 3 translucent, 4 opaque, 10 clear, 1 translucent.
    std::vector<uint32_t> row;
    // Appends n equal pixels, so the calls below read like the row described above.
    auto add = [&](int n, uint32_t p) { row.insert(row.end(), static_cast<size_t>(n), p); };
    add(3, 0);
    add(20, 0xff102030u);
    add(2, 0);
    add(3, 0x80ffffffu);
    add(4, 0xff405060u);
    add(10, 0);
    add(1, 0x10ffffffu);
    // The row is 43 pixels long and the image one row high; the last argument but one is the bytes
    // in a row.
    const SpanImage image = SpanImage::FromPixels(row.data(), static_cast<int>(row.size()), 1, row.size() * 4,
                                                  SpanImage::Alpha::Blend);
    const auto spans = image.Spans(0);
    // Stops the test on a wrong count, because the lines below index all three spans.
    ASSERT_EQ(spans.size(), 3u);
    // Twenty opaque pixels in a row, columns 3 to 22, are a span of their own that can be copied
    // without blending.
    EXPECT_EQ(spans[0].kind, SpanImage::Kind::Opaque);
    EXPECT_EQ(spans[0].x, 3);
    EXPECT_EQ(spans[0].length, 20);
    // The short gap before it is not worth a span of its own; the long one after is skipped.
    EXPECT_EQ(spans[1].kind, SpanImage::Kind::Mixed);
    EXPECT_EQ(spans[1].x, 25);
    // The 3 translucent pixels and the 4 opaque ones after them, columns 25 to 31. Four opaque
    // pixels are too few to be split off, which makes the span Mixed.
    EXPECT_EQ(spans[1].length, 7);
    EXPECT_EQ(spans[2].kind, SpanImage::Kind::Translucent);
    // Ten clear pixels, columns 32 to 41, lie between: 25 + 7 + 10 = 42.
    EXPECT_EQ(spans[2].x, 42);
    EXPECT_EQ(spans[2].length, 1);
    // Colours are kept as given and not multiplied by alpha, which would have made this
    // 0x80808080.
    EXPECT_EQ(image.Row(0)[25], 0x80ffffffu);
}

TEST(Rasterizer, ShapesGiveSdlsOwnPixels) {
    // One opaque and one translucent colour: with the second, a pixel covered twice comes out
    // different from one covered once.
    const Color gold{0.95f, 0.7f, 0.2f, 1}, glass{0.4f, 0.8f, 1, 0.45f};
    struct Case {
        const char* what;
        std::function<void(DrawList&)> draw;
        std::optional<Rect> clip = std::nullopt;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    };
    // Virtual space is the output's, y up.
    const std::vector<Vec2> hexagon{{20, 10}, {44, 8}, {58, 24}, {47, 40}, {22, 41}, {9, 26}};
    const std::vector<Vec2> star{{32, 46}, {36, 30}, {52, 28}, {38, 22}, {44, 4},
                                 {32, 16}, {20, 4},  {26, 22}, {12, 28}, {28, 30}};
    // One colour for each corner of the hexagon, matched by index, so the two lists must stay the
    // same length.
    const std::vector<Color> rainbow{{1, 0, 0, 1}, {1, 1, 0, 0.8f}, {0, 1, 0, 0.6f},
                                     {0, 1, 1, 1}, {0, 0, 1, 0.3f}, {1, 0, 1, 0.9f}};
    // Starts left of the output and ends right of it, at -4 and 70 of 64, so strokes are cut at
    // both sides.
    const std::vector<Vec2> path{{-4, 30}, {20, 44.5f}, {40, 12.25f}, {70, 20}};
    const Case cases[] = {
        {"a convex polygon with a soft edge",
         [&](DrawList& l) { l.FillPolygon(hexagon.data(), hexagon.size(), gold); }},
        {"a translucent star", [&](DrawList& l) { l.FillPolygon(star.data(), star.size(), glass); }},
        {"a colour for every corner",
         [&](DrawList& l) { l.FillPolygon(hexagon.data(), rainbow.data(), hexagon.size()); }},
        {"a slice from its first point",
         [&](DrawList& l) { l.FillPolygon(hexagon.data(), hexagon.size(), glass, true); }},
        {"without a soft edge", [&](DrawList& l) { l.FillPolygonSharp(star.data(), star.size(), gold); }},
        {"strokes, wide and hairline",
         [&](DrawList& l) {
             // The second stroke is 0.6 wide, less than a pixel, and closed, so it also joins its
             // last point to its first.
             l.StrokePath(path.data(), path.size(), false, 5.5f, glass);
             l.StrokePath(hexagon.data(), hexagon.size(), true, 0.6f, gold);
         }},
        {"rects of one colour, as rect fills",
         [&](DrawList& l) {
             l.FillOutputRect({3.5f, 4.25f, 30.6f, 12.8f}, glass);
             // Only 0.4 of a pixel wide, so whether it shows at all is a matter of rounding that
             // both sides must settle alike.
             l.FillOutputRect({20, 10, 0.4f, 20}, gold);
             l.FillOutputRect({-5, 30, 80, 3.5f}, {0.1f, 0.2f, 0.3f, 0.7f});
         }},
        {"a mesh, partly off the output",
         [&](DrawList& l) {
             const Vec2 points[] = {{-10, 60}, {30, 50}, {80, 58}, {-6, -8}, {40, 20}, {75, -3}};
             const Color colors[] = {gold, glass, gold, {0, 0, 0, 0.2f}, glass, {1, 1, 1, 1}};
             // Four triangles over two rows of three points, sharing edges. A pixel on a shared
             // edge that one side blends twice or leaves out would differ.
             const int indices[] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
             l.Triangles(points, colors, 6, indices, 12);
         }},
        {"clipped", [&](DrawList& l) { l.FillPolygon(hexagon.data(), rainbow.data(), hexagon.size()); },
         Rect{15, 12, 30, 21}},
        {"into a surface without alpha",
         [&](DrawList& l) {
             l.FillPolygon(star.data(), star.size(), glass);
             l.FillOutputRect({3.5f, 4.25f, 30.6f, 12.8f}, glass);
         },
         std::nullopt, SDL_PIXELFORMAT_RGB888},
    };
    for (const Case& c : cases) {
        const std::string differences = Differences(c.format, [&](Output& o) {
            // Set on the list before the drawing and never taken off, as each case has outputs of
            // its own.
            if (c.clip) o.list->SetClip(&*c.clip);
            c.draw(*o.list);
        });
        EXPECT_EQ(differences, "") << c.what;
    }
}

TEST(Rasterizer, RandomTrianglesGiveSdlsOwnPixels) {
    // Corners anywhere on and off the output, at fractions of a pixel; colours of every alpha.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::vector<Vec2> points;
        std::vector<Color> colors;
        std::vector<int> indices;
        // Eighteen corners make six triangles, drawn in one call and often over one another, so
        // their order counts too.
        for (uint32_t k = 0; k < 18; ++k) {
            const uint32_t r = Mix(seed * 100 + k);
            // One number gives both coordinates: the remainder of 9000 gives x from -13 to 76.99,
            // the quotient gives y from -11 to 58.99. The output is 64 x 48, so corners fall
            // beyond every side.
            points.push_back({static_cast<float>(r % 9000) / 100.0f - 13,
                              static_cast<float>(r / 9000 % 7000) / 100.0f - 11});
            const uint32_t c = Mix(r);
            // The first corner of each triangle is opaque and the others take any alpha, so alpha
            // runs across the triangle as the colours do.
            colors.push_back({static_cast<float>(c & 255) / 255, static_cast<float>(c >> 8 & 255) / 255,
                              static_cast<float>(c >> 16 & 255) / 255,
                              k % 3 == 0 ? 1.0f : static_cast<float>(c >> 24) / 255});
            // Every third triangle in one colour, as most are.
            if (seed % 3 == 0 && k % 3 != 0) colors.back() = colors[k - k % 3];
            // Points are used in the order they were made, with none shared between triangles.
            indices.push_back(static_cast<int>(k));
        }
        const std::string differences = Differences(SDL_PIXELFORMAT_ARGB8888, [&](Output& o) {
            o.list->Triangles(points.data(), colors.data(), points.size(), indices.data(), indices.size());
        });
        EXPECT_EQ(differences, "") << "seed " << seed;
    }
}

// Compares the kernels with each other only; agreement with SDL is the matter of the tests that
// draw through a DrawList.
TEST(Rasterizer, ThePortableKernelFillsTheVectorOnesPixels) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        std::vector<Rasterizer::Vertex> vertices;
        std::vector<int> indices;
        for (uint32_t k = 0; k < 12; ++k) {
            const uint32_t r = Mix(seed * 77 + k), c = Mix(r);
            // Alike colours in every other triangle, so that rows of one colour are blended too.
            const uint32_t color = seed % 2 ? Mix(seed * 77 + k - k % 3) : c;
            // Corners run from -5 to 44.99 and from -5 to 34.99 around a 40 x 30 target, so
            // triangles are cut at every side. The colour's bytes go into the vertex lowest first.
            vertices.push_back({static_cast<float>(r % 5000) / 100.0f - 5,
                                static_cast<float>(r / 5000 % 4000) / 100.0f - 5, static_cast<uint8_t>(color),
                                static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16),
                                static_cast<uint8_t>(color >> 24)});
            indices.push_back(static_cast<int>(k));
        }
        std::vector<uint32_t> vector(40 * 30), portable(40 * 30);
        // Noise with random alpha as well, the same in both targets.
        for (size_t i = 0; i < vector.size(); ++i)
            vector[i] = portable[i] = Mix(static_cast<uint32_t>(i) + seed);
        const Compositor::Area clip{0, 0, 40, 30};
        Rasterizer(Compositor::Kernel::Vector)
            .Fill({vector.data(), 40, 30, 160}, clip, vertices.data(), vertices.size(), indices.data(),
                  indices.size());
        Rasterizer(Compositor::Kernel::Portable)
            .Fill({portable.data(), 40, 30, 160}, clip, vertices.data(), vertices.size(), indices.data(),
                  indices.size());
        EXPECT_EQ(vector, portable) << "seed " << seed;
    }
}

// Only the picture after the last frame is compared. The SDL side paints every frame in full, so
// any area that the other side wrongly took for unchanged still shows an earlier frame and
// differs.
TEST(FrameLog, AFrameRedrawnWhereItChangedGivesTheWholeFramesPixels) {
    const std::vector<uint32_t> pixels = Picture();
    const auto image = std::make_shared<const SpanImage>(SpanImage::FromPixels(
        pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 4, SpanImage::Alpha::Blend));
    const Color white{1, 1, 1, 1};
    const std::vector<Vec2> star{{32, 46}, {36, 30}, {52, 28}, {38, 22}, {44, 4},
                                 {32, 16}, {20, 4},  {26, 22}, {12, 28}, {28, 30}};
    // Every frame first covers the output with something opaque, as the renderer's do (the bars
    // and a backdrop or a background that covers the game), so that no frame shows the last.
    auto frame = [&](std::function<void(Output&)> rest) -> Frame {
        // Copies rest, since it is a parameter and gone by the time the Frame runs.
        return [&, rest](Output& o) {
            o.list->FillOutputRect({0, 0, kWidth, kHeight}, {0.1f, 0.15f, 0.3f, 1});
            rest(o);
        };
    };
    // The closure keeps its own values but shares the one span image, and each output reuses its
    // one texture. A copy repeated in the next frame therefore has the same source, and only its
    // place or tint can differ.
    auto copy = [&](Rect at, Color tint = {1, 1, 1, 1}) {
        return
            [=](Output& o) { o.list->Texture(o.Texture(pixels, SDL_BLENDMODE_BLEND), at, tint, 0, image); };
    };
    // Draws a first and b over it, so swapping the arguments changes the order of drawing.
    auto both = [](auto a, auto b) {
        return [=](Output& o) {
            a(o);
            b(o);
        };
    };
    auto starIn = [&](Color c) {
        return [=](Output& o) { o.list->FillPolygon(star.data(), star.size(), c); };
    };
    auto clipped = [&](Rect clip, auto draw) {
        return [=](Output& o) {
            // Points at the closure's own copy of the rect, which lives as long as the Frame does.
            // The clip is taken off afterwards so that it does not cut what is drawn next, such as
            // the next frame's cover.
            o.list->SetClip(&clip);
            draw(o);
            o.list->SetClip(nullptr);
        };
    };
    // The two places share columns 17 to 49 of rows 21 and 22, so a copy that moves or goes
    // uncovers pixels that belong to the other.
    const Rect at{10, 9, kPictureWidth, kPictureHeight}, moved{17, 21, kPictureWidth, kPictureHeight};
    // Shrinks the 40 x 14 picture to 30 x 10, which makes SDL draw it, and overlaps the first
    // place in rows 9 to 11.
    const Rect stretched{30, 2, 30, 10};
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // In several cases the thing that changes lies under or over one that does not. The area then
    // has to be painted again with everything in it and in the old order: a star that changes
    // colour under a copy needs that copy drawn over it once more.
    const Case cases[] = {
        {"nothing changes", {frame(copy(at)), frame(copy(at))}},
        {"a copy moves", {frame(copy(at)), frame(copy(moved))}},
        {"a copy goes and another comes", {frame(both(copy(at), starIn(white))), frame(both(starIn(white), copy(moved)))}},
        {"a copy goes from between others", {frame(both(copy(at), copy(moved))), frame(copy(moved))}},
        {"a tint changes", {frame(both(copy(at), copy(moved))), frame(both(copy(at), copy(moved, {1, 0.5f, 1, 0.6f})))}},
        {"a shape changes its colour under a copy that stays",
         {frame(both(starIn({1, 0, 0, 0.5f}), copy(at))), frame(both(starIn({0, 1, 0, 0.7f}), copy(at)))}},
        {"a clip changes", {frame(clipped({0, 0, 30, 48}, copy(at))), frame(clipped({0, 0, 40, 48}, copy(at)))}},
        {"a copy SDL stretches, beside one that moves",
         {frame(both(copy(stretched), copy(at))), frame(both(copy(stretched), copy(moved)))}},
        {"the covering colour changes",
         {frame(copy(at)), [&](Output& o) {
              // Written out instead of using frame, whose cover has a fixed colour. A new cover
              // changes every pixel, so nothing of the first frame may be kept.
              o.list->FillOutputRect({0, 0, kWidth, kHeight}, {0.3f, 0.1f, 0.1f, 1});
              copy(at)(o);
          }}},
        {"three frames", {frame(copy(at)), frame(copy(moved)), frame(both(copy(at), starIn(white)))}},
    };
    for (const Case& c : cases) EXPECT_EQ(Differences(SDL_PIXELFORMAT_ARGB8888, c.frames), "") << c.what;
}
