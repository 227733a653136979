/*
 * Draws the running game offscreen and judges it by its pixels. One test looks up the colours at
 * board cells, going through At to find the pixel and through Distance and Nearest to judge it.
 * The others compare whole frames between renderers, which works only while the world stands still
 * from one Render to the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/desktop/OffscreenRenderer.h"
#include "game/GameFixture.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/themes/VLThemeManager.h"

using gametest::GameTest;

namespace {

// Pixel channels run from 0 to 255 and colour channels from 0 to 1, hence the scaling. Results go
// from 0 to about 442 (black against white), the scale on which the limits of 60 and 80 below are
// set.
float Distance(engine::OffscreenRenderer::Pixel p, engine::Color c) {
    float dr = p.r - c.r * 255, dg = p.g - c.g * 255, db = p.b - c.b * 255;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The theme colour nearest to a pixel, as an index into the palette.
size_t Nearest(engine::OffscreenRenderer::Pixel p, const std::vector<engine::Sprite>& palette) {
    // The palette must not be empty: index 0 is returned even then. On a tie the earlier colour
    // wins.
    size_t best = 0;
    for (size_t i = 1; i < palette.size(); ++i)
        if (Distance(p, palette[i]->color) < Distance(p, palette[best]->color)) best = i;
    return best;
}

}  // namespace

class Screenshot : public GameTest {
protected:
    // The output pixel a point of the board's own space (columns, rows down) lands on.
    engine::OffscreenRenderer::Pixel At(engine::OffscreenRenderer& view, float column, float row) {
        // Goes from board to world to screen to output pixel. It uses the camera as it is now, so
        // the world must not advance between Render and this call.
        engine::Vec3 world3 = grid().gameObject().TransformPoint({column, row, 0});
        engine::Vec3 screen = engine::Camera::Main(*world)->WorldToScreenPoint(world3);
        engine::Vec2 out = view.view().ToOutput(screen.xy());
        return view.PixelAt(static_cast<int>(out.x), static_cast<int>(out.y));
    }
};

TEST_F(Screenshot, BlocksShowTheirGroupsColoursWhereTheyStand) {
    // An item starts with first column, width and row: "4+4+0+2" fills columns 4 to 7 of row 0,
    // and "0+3+0+1" columns 0 to 2, which leaves column 3 empty for the check further down.
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","1+2+2+4","3"]})");
    Start();
    SkipTutorial();
    WaitForBoard();
    engine::OffscreenRenderer view;
    ASSERT_TRUE(view.ok()) << view.error();
    view.Render(*world);

    const auto& palette = Velloren::VLThemeManager::Instance->themes.at(0).colors;
    int checked = 0;
    for (auto& row : grid().rows)
        for (auto& g : row.blockGroups) {
            ASSERT_TRUE(g);
            const engine::Color own = g->blockSkin->sprite->color;
            for (size_t k = 0; k < g->blocks.size(); ++k) {
                // Left of the cell's symbol, inside the tile's face.
                auto p = At(view, static_cast<float>(g->colIndex) + static_cast<float>(k) - 0.33f,
                            static_cast<float>(g->rowIndex));
                // Leaves room for the tile's shading; the palette check after it makes sure that
                // no other theme colour fits better.
                EXPECT_LT(Distance(p, own), 60)
                    << "group at " << g->colIndex << "," << g->rowIndex << " cell " << k;
                EXPECT_EQ(palette[Nearest(p, palette)]->color, own);
                ++checked;
            }
        }
    // The widths add up to 3 + 4 + 1 + 2 = 10, so a group missing from the board fails here
    // instead of going unchecked.
    EXPECT_EQ(checked, 10);
    // Where no block stands, no block colour shows.
    for (auto [column, row] : {std::pair{3.0f, 0.0f}, {0.0f, 1.0f}, {7.0f, 2.0f}, {4.0f, 2.0f}}) {
        auto p = At(view, column, row);
        for (auto& sprite : palette) EXPECT_GT(Distance(p, sprite->color), 80) << column << "," << row;
    }
}

TEST_F(Screenshot, TheSameFrameDrawsTheSamePixels) {
    WriteLevel(0, R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})");
    Start();
    // Stops with the block still held, so the frame compared is one in the middle of a drag.
    Play("wait 2.5\npress 5 1\nmove 3 1\nframes 8");
    engine::OffscreenRenderer a, b;
    a.Render(*world);
    b.Render(*world);
    // The second drawing by the same renderer is the one compared, so anything left over from its
    // first would show against the fresh one.
    a.Render(*world);
    int differing = 0;
    for (int y = 0; y < a.height(); y += 3)
        for (int x = 0; x < a.width(); x += 3) {
            auto p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            differing += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(Screenshot, OurCopiesGiveTheFramesSdlWouldDraw) {
    // A busy board whose move sets off a cascade: tiles, explosions, water, text and coins.
    WriteLevel(0,
               R"({"Items":["0+7+0+1","0+3+1+1","4+4+1+2","0+3+2+2","4+4+2+3","0+3+3+3","4+4+3+4","0+3+4+4",)"
               R"("4+4+4+5","0+3+5+5","4+4+5+6","0+3+6+6","4+4+6+0","3+1+7+2","5+3+7+3","8"]})");
    Start();
    SkipTutorial();
    Play("wait 3\npress 3 7\nrelease");
    // Frame after frame, so that ours redraws only where the frames differ while SDL's redraws all.
    engine::OffscreenRenderer own, sdl(540, 960, engine::OffscreenRenderer::Copies::Sdl);
    for (int moment = 0; moment < 30; ++moment) {
        Play("frames 1");
        own.Render(*world);
        sdl.Render(*world);
        int differing = 0;
        // Looks at every pixel, not every third, since a missed redraw may be only a few pixels
        // wide.
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x) {
                auto p = own.PixelAt(x, y), q = sdl.PixelAt(x, y);
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_EQ(differing, 0) << "at moment " << moment;
    }
}
