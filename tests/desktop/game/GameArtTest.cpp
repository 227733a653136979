#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/EngineFixture.h"
#include "engine/ShapeRegistry.h"
#include "engine/SpriteRenderer.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/art/GameArt.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();

// The game's pictures in a bare world: a camera that sees 16 units top to bottom, 60 output
// pixels a unit at 540 x 960.
class GameArtTest : public EngineTest {
protected:
    GameArtTest() { Velloren::GameArt::Register(*world); }
    static void AddCamera(World& w) {
        w.CreateObject({.name = "Camera", .position = {0, 0, -10}}).AddComponent<Camera>().orthographicSize =
            8;
    }
    static SpriteRenderer& Add(World& w, Sprite sprite, Vec3 position, Vec2 size, Vec3 scale = {1, 1, 1}) {
        auto& o = w.CreateObject({.name = sprite->name, .position = position, .scale = scale});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.sprite = std::move(sprite);
        s.size = size;
        return s;
    }
    OffscreenRenderer::Pixel At(float x, float y) {
        Vec2 o = view.view().ToOutput(Camera::Main(*world)->WorldToScreenPoint({x, y, 0}).xy());
        return view.PixelAt(static_cast<int>(o.x), static_cast<int>(o.y));
    }
    // Output pixels over a world square of `side` units about (x, y), every `step`th pixel.
    std::vector<OffscreenRenderer::Pixel> Block(float x, float y, float side, int step = 1) {
        return Block(view, x, y, side, step);
    }
    std::vector<OffscreenRenderer::Pixel> Block(const OffscreenRenderer& view, float x, float y, float side,
                                                int step = 1) {
        Vec2 c = view.view().ToOutput(Camera::Main(*world)->WorldToScreenPoint({x, y, 0}).xy());
        const int half = static_cast<int>(side * 30);
        std::vector<OffscreenRenderer::Pixel> out;
        for (int dy = -half; dy < half; dy += step)
            for (int dx = -half; dx < half; dx += step)
                out.push_back(view.PixelAt(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
        return out;
    }
    static int Differing(const std::vector<OffscreenRenderer::Pixel>& a,
                         const std::vector<OffscreenRenderer::Pixel>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 40;
        return n;
    }
    OffscreenRenderer view;
};

}  // namespace

TEST_F(GameArtTest, EveryShapeSurvivesBadSizesAndSymbols) {
    const auto names = world->Get<ShapeRegistry>().Names();
    ASSERT_FALSE(names.empty());
    Load([&](World& w) {
        AddCamera(w);
        for (const std::string& shape : names)
            for (int symbol : {-1, 12345, -7})
                for (Vec2 size : {Vec2{1e-6f, 3}, Vec2{kNotANumber, 1}, Vec2{40, 1e-5f}, Vec2{1, 1}}) {
                    auto& s = Add(w, MakeSprite(shape, shape, {1, 0, 0, 1}, symbol), {0, 0, 0}, size);
                    s.color = {1, 1, 1, 0.5f};
                }
    });
    // Long enough for effects that play out over their age to end.
    for (int i = 0; i < 4; ++i) {
        Frame(20);
        view.Render(*world);
    }
}

TEST_F(GameArtTest, PicturesStayUprightUnderAMirrorOnEitherAxis) {
    // A character is not symmetric top to bottom (a tuft above, feet below), so a picture
    // turned upside down does not match the upright one.
    auto pictureAt = [&](Vec3 scale) {
        Load([&](World& w) {
            AddCamera(w);
            for (const char* shape : {"character", "face"})
                Add(w, MakeSprite(shape, shape, {0.9f, 0.5f, 0.4f, 1}, 3), {0, 0, 0}, {4, 4}, scale);
        });
        view.Render(*world);
        return Block(0, 0, 3.8f, 6);
    };
    auto upright = pictureAt({1, 1, 1});
    EXPECT_LT(Differing(upright, pictureAt({-1, 1, 1})), 40) << "turned to face left";
    EXPECT_LT(Differing(upright, pictureAt({1, -1, 1})), 40) << "under a parent mirrored in y";
}

TEST_F(GameArtTest, AKeptPictureServesOnlyItsOwnShapeSymbolColourAndProportions) {
    // Drawn after a picture kept for its pair, each sprite must look as it does alone.
    struct Case {
        const char* what;
        Sprite first, then;
        float thenWidth = 2;
    };
    const Color orange{0.9f, 0.62f, 0, 1};
    std::vector<Case> cases = {
        {"shape", MakeSprite("T", "tile", orange), MakeSprite("F", "flash", orange)},
        {"tile symbol", MakeSprite("T0", "tile", orange, 0), MakeSprite("T1", "tile", orange, 1)},
    };
    // A little wider: a picture of the first's proportions would be stretched to it.
    cases.push_back(
        {"proportions", MakeSprite("T", "tile", orange, 2), MakeSprite("T", "tile", orange, 2), 2.4f});
    // Each channel on its own.
    for (Color other : {Color{0.3f, 0.62f, 0, 1}, Color{0.9f, 0.2f, 0, 1}, Color{0.9f, 0.62f, 0.6f, 1}})
        cases.push_back({"colour", MakeSprite("T", "tile", orange, 2), MakeSprite("T", "tile", other, 2)});
    for (int symbol : {1, 2, 3, 10, 11})
        cases.push_back({"face symbol", MakeSprite("F0", "face", {1, 1, 1, 1}, 0),
                         MakeSprite("F", "face", {1, 1, 1, 1}, symbol)});
    for (const Case& c : cases) {
        auto scene = [&](bool both) {
            Load([&](World& w) {
                AddCamera(w);
                if (both) Add(w, c.first, {-2, 0, 0}, {2, 2});
                Add(w, c.then, {2, 0, 0}, {c.thenWidth, 2});
            });
        };
        scene(true);
        view.Render(*world);
        const auto after = Block(2, 0, 2.2f);
        scene(false);
        OffscreenRenderer alone;
        alone.Render(*world);
        EXPECT_EQ(Differing(after, Block(alone, 2, 0, 2.2f)), 0) << c.what << " " << c.then->symbol;
    }
}

TEST_F(GameArtTest, TheWaterIsDrawnWithoutSeams) {
    // Below its waves the water darkens smoothly with depth: no row of pixels stands out from
    // the rows above and below it across the screen (a glint or a bubble marks a few columns
    // only). Drawn at the logical size and scaled into a smaller window.
    for (auto [width, height] : {std::pair{540, 960}, std::pair{529, 942}})
        for (float surface : {2.0f, 1.37f}) {
            Load([&](World& w) {
                AddCamera(w);
                Add(w, MakeSprite("Ground", "rect", {0.3f, 0.3f, 0.3f, 1}), {0, 0, 0}, {20, 20})
                    .sortingOrder = -1;
                Add(w, MakeSprite("Water", "water", {0.2f, 0.55f, 0.9f, 0.72f}), {0, surface, 0}, {12, 20})
                    .pivot = {0.5f, 1};
            });
            Frame();
            OffscreenRenderer out(width, height);
            out.Render(*world);
            const Vec2 top =
                out.view().ToOutput(Camera::Main(*world)->WorldToScreenPoint({0, surface - 0.15f, 0}).xy());
            std::vector<std::vector<int>> columns;
            for (int k = 0; k < 9; ++k) {
                columns.emplace_back();
                // Down to the game area's last whole row, above the letterbox bar.
                const engine::Rect area = out.view().outputArea();
                for (int y = static_cast<int>(top.y); y + 1 < static_cast<int>(area.y + area.h); ++y)
                    columns.back().push_back(out.PixelAt(width * (2 * k + 1) / 18, y).b);
            }
            for (size_t i = 1; i + 1 < columns[0].size(); ++i) {
                int darker = 0, lighter = 0;
                for (const auto& c : columns) {
                    const int bend = 2 * c[i] - c[i - 1] - c[i + 1];
                    darker += bend < -3;
                    lighter += bend > 3;
                }
                EXPECT_LT(std::max(darker, lighter), 7) << width << " x " << height << ": a seam " << i
                                                        << " pixels below the waves, water at " << surface;
            }
        }
}
