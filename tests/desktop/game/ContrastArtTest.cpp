#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/EngineFixture.h"
#include "engine/SpriteRenderer.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/art/GameArt.h"
#include "scenes/SceneArt.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

float PixelLuminance(const OffscreenRenderer::Pixel& p) {
    auto linear = [](int v) {
        const float c = static_cast<float>(v) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(p.r) + 0.7152f * linear(p.g) + 0.0722f * linear(p.b);
}

// What a player who sees no hue makes of one drawn block: the lightness of its face, the
// glyph's outline as a mask over the cell, and how dark its rim is.
struct Seen {
    float face = 0;
    std::vector<bool> glyph;
    float rim = 0;
};

// Each of the high-contrast blocks drawn alone, one cell 120 output pixels across, and read
// back from the pixels: nothing here restates the palette.
class ContrastArtTest : public EngineTest {
protected:
    ContrastArtTest() { Velloren::GameArt::Register(*world); }

    Seen Draw(const Sprite& sprite) {
        Load([&](World& w) {
            w.CreateObject({.name = "Camera", .position = {0, 0, -10}})
                .AddComponent<Camera>()
                .orthographicSize = 4;
            w.CreateObject({.name = "Sky"}).AddComponent<SpriteRenderer>().sprite =
                MakeSprite("Sky", "rect", {0.5f, 0.5f, 0.5f, 1});
            world->FindObject("Sky")->GetComponent<SpriteRenderer>()->size = {20, 20};
            auto& s =
                w.CreateObject({.name = "Block", .position = {-0.5f, 0, 0}}).AddComponent<SpriteRenderer>();
            s.sprite = sprite;
            s.size = {1, 1};
            s.pivot = {0, 0.5f};
            s.sortingOrder = 1;
        });
        view.Render(*world);
        const Vec2 c = view.view().ToOutput(Camera::Main(*world)->WorldToScreenPoint({0, 0, 0}).xy());
        const int half = 60;  // a cell is 120 output pixels here
        auto at = [&](int dx, int dy) {
            return PixelLuminance(view.PixelAt(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
        };
        Seen seen;
        // The face: the lightness most of the inner cell shows, to a hundredth.
        std::map<int, int> counts;
        // Inside the rim (a tenth of the cell, and the tile's margin).
        const int inner = half - 16;
        for (int dy = -inner; dy < inner; ++dy)
            for (int dx = -inner; dx < inner; ++dx) ++counts[static_cast<int>(std::lround(at(dx, dy) * 100))];
        seen.face = static_cast<float>(std::max_element(counts.begin(), counts.end(),
                                                        [](auto& a, auto& b) { return a.second < b.second; })
                                           ->first) /
                    100;
        // The glyph: what stands out of the face by a clear step of lightness.
        for (int dy = -inner; dy < inner; dy += 2)
            for (int dx = -inner; dx < inner; dx += 2)
                seen.glyph.push_back(std::abs(at(dx, dy) - seen.face) > 0.2f);
        // The rim: a band just inside the tile's edge, across the middle of each side.
        float rim = 0;
        int n = 0;
        for (int k = -20; k <= 20; ++k)
            for (auto [dx, dy] : {std::pair{k, half - 8}, std::pair{k, -half + 8}, std::pair{half - 8, k},
                                  std::pair{-half + 8, k}}) {
                rim += at(dx, dy);
                ++n;
            }
        seen.rim = rim / static_cast<float>(n);
        return seen;
    }

    OffscreenRenderer view;
};

float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? static_cast<float>(both) / static_cast<float>(either) : 1;
}

}  // namespace

// Told apart without hue: any two of the eight differ in the lightness of their faces by a
// clear margin or in the shape of their glyph; each stands in a thick dark rim.
TEST_F(ContrastArtTest, EveryPairOfTheEightColoursDiffersInLightnessOrGlyphAndEachHasADarkRim) {
    const std::vector<Sprite> sprites = Velloren::SceneArt::ContrastBlockColors();
    ASSERT_EQ(sprites.size(), 8u);
    std::vector<Seen> seen;
    for (const Sprite& s : sprites) {
        seen.push_back(Draw(s));
        SCOPED_TRACE(s->name);
        RecordProperty(s->name, std::to_string(seen.back().face));
        EXPECT_LT(seen.back().rim, 0.02f) << "a thick black outline";
        const long inked = std::count(seen.back().glyph.begin(), seen.back().glyph.end(), true);
        EXPECT_GT(inked, static_cast<long>(seen.back().glyph.size() / 12)) << "a large glyph that stands out";
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const float lightness = std::abs(seen[i].face - seen[j].face);
            const float sameGlyph = Overlap(seen[i].glyph, seen[j].glyph);
            EXPECT_TRUE(lightness >= 0.04f || sameGlyph < 0.6f)
                << sprites[i]->name << " / " << sprites[j]->name << ": lightness " << seen[i].face << " vs "
                << seen[j].face << ", glyphs overlapping " << sameGlyph;
        }
}
