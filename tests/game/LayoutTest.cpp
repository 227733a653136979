#include <gtest/gtest.h>

#include <string>

#include "GameFixture.h"
#include "engine/Camera.h"
#include "engine/SpriteRenderer.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "scenes/GameLayout.h"

using gametest::GameTest;
using Velloren::GameLayout;
using Velloren::VLCharacter;

namespace {

// A column of two-block groups, one a row: sliding the top one to and fro clears nothing,
// lets nothing rise and leaves the lowest populated row where it is. `emptyBelow` empty rows
// follow the populated ones in the file.
std::string Column(int rows, int emptyBelow) {
    std::string items;
    for (int r = 0; r < rows; ++r)
        items += "\"0+2+" + std::to_string(r) + "+" + std::to_string(r % 5) + "\",";
    return "{\"Items\":[" + items + "\"" + std::to_string(rows + emptyBelow) + "\"]}";
}

struct Board {
    int rows, emptyBelow;
};

}  // namespace

class Layout : public GameTest, public ::testing::WithParamInterface<Board> {
protected:
    // Whether a world point lies on the screen below the interface's share of it.
    bool InView(engine::Vec3 p, bool belowInterface) {
        engine::Vec3 s = engine::Camera::Main(*world)->WorldToScreenPoint(p);
        float top = static_cast<float>(world->screen().height) *
                    (belowInterface ? 1 - GameLayout::kInterfaceShare : 1);
        return s.x >= 0 && s.x <= static_cast<float>(world->screen().width) && s.y >= 0 && s.y <= top;
    }
    // The n-th drag of the top group to the other column, to and fro; then the water's time
    // to rise a unit, or until a character drowns.
    bool NeedlessDrag(int n) {
        Play(n % 2 == 0 ? "press 0 0\nmove 1 0\nframes 10\nrelease"
                        : "press 1 0\nmove 0 0\nframes 10\nrelease");
        for (int f = 0; f < 3 * 60; ++f) {
            Frames(1);
            for (VLCharacter* c : characters())
                if (!c->enabled()) return true;
        }
        return false;
    }
    std::vector<VLCharacter*> characters() { return world->FindComponents<VLCharacter>(); }
};

TEST_P(Layout, TheSceneFramesTheBoardAndTheCharacterStartsDryAndDrownsOnlyAfterNeedlessDrags) {
    // Empty rows under the blocks change nothing: the layout stands under the lowest
    // populated row, so the characters start dry as on any board.
    const int rows = GetParam().rows;
    WriteLevel(0, Column(rows, GetParam().emptyBelow));
    Start();
    Play("wait 3");
    ASSERT_EQ(grid().rows.size(), static_cast<size_t>(rows + GetParam().emptyBelow));

    // Every cell's corners, under the interface; the characters and the water's surface.
    for (float x : {-0.5f, 7.5f})
        for (float y : {-0.5f, rows - 0.5f})
            EXPECT_TRUE(InView(grid().gameObject().TransformPoint({x, y, 0}), true)) << x << ", " << y;
    ASSERT_FALSE(characters().empty());
    float lowestRow = grid().gameObject().TransformPoint({0, static_cast<float>(rows - 1), 0}).y;
    for (VLCharacter* c : characters()) {
        engine::Vec3 p = c->gameObject().position();
        EXPECT_TRUE(InView(p, true));
        EXPECT_LT(p.y, lowestRow - 0.5f) << "under the lowest row";
        EXPECT_GT(p.y, lowestRow - 2.0f) << "just under it";
        EXPECT_FALSE(c->isUnderwater) << "dry at the start";
        EXPECT_EQ(c->FaceIndex(), -1);
        EXPECT_GT(c->faceObject->sortingOrder, Velloren::VLWaterLevel::Instance->gameObject()
                                                   .GetComponent<engine::SpriteRenderer>()
                                                   ->sortingOrder)
            << "the breath face shows over the water";
    }
    engine::GameObject& water = Velloren::VLWaterLevel::Instance->gameObject();
    EXPECT_TRUE(InView(water.position(), false)) << "some water shows";
    EXPECT_LT(water.position().y, characters()[0]->gameObject().position().y - 1);

    // Two needless drags leave them dry, the third sends them under with some breath, and
    // they drown within two more.
    for (int n = 0; n < 2; ++n) EXPECT_FALSE(NeedlessDrag(n));
    for (VLCharacter* c : characters()) EXPECT_FALSE(c->isUnderwater);
    EXPECT_FALSE(NeedlessDrag(2));
    for (VLCharacter* c : characters()) {
        EXPECT_TRUE(c->isUnderwater);
        EXPECT_GT(c->healthMax, 1);
    }
    EXPECT_FALSE(NeedlessDrag(3)) << "four needless drags are survived";
    EXPECT_TRUE(NeedlessDrag(4) || NeedlessDrag(5)) << "six are not";
}

INSTANTIATE_TEST_SUITE_P(Rows, Layout,
                         ::testing::Values(Board{3, 0}, Board{12, 0}, Board{GameLayout::kMaxRows, 0},
                                           Board{3, 4}, Board{10, GameLayout::kMaxRows - 10}));
