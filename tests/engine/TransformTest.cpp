/*
 * Checks how parent and child transforms combine: a mirrored board, moves to another parent,
 * turning between two vectors, and the version number that tells when a world transform has
 * changed. The hierarchy tests build a small tree in a World of their own and compare world values
 * with ones worked out by hand or multiplied anew through the whole parent chain. Positions given
 * at creation are local to the parent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

using namespace engine;

TEST(Transform, MirroredParentFlipsChildrenInY) {
    World world({.logToStderr = false});
    auto& board = world.CreateObject({.name = "Board", .position = {-3.5f, 6, 0}, .scale = {1, -1, 1}});
    auto& group = world.CreateObject({.name = "Group", .parent = &board, .position = {2, 3, 0}});
    auto& block = world.CreateObject({.name = "Block", .parent = &group, .position = {1, 0, 0}});

    // x is -3.5 + 2 + 1 = -0.5; y is 6 - 3 = 3, because the board's scale of -1 turns the group's
    // local 3 downwards.
    EXPECT_EQ(block.position(), (Vec3{-0.5f, 3, 0})) << "row 3 lies 3 units below the board's origin";
    group.SetPosition({0, 0, 0});
    // SetPosition takes a world place, so the local one undoes the board: 0 + 3.5 = 3.5 and (0 -
    // 6) / -1 = 6.
    EXPECT_EQ(group.localPosition(), (Vec3{3.5f, 6, 0}));
    EXPECT_EQ(board.InverseTransformPoint(block.position()), (Vec3{4.5f, 6, 0}));
}

TEST(Transform, ReparentingKeepsTheWorldPlace) {
    World world({.logToStderr = false});
    auto& board = world.CreateObject({.name = "Board", .position = {1, 10, 0}, .scale = {1, -1, 1}});
    auto& group = world.CreateObject({.name = "Group", .parent = &board, .position = {2, 3, 0}});
    auto& effect = world.CreateObject({.name = "Effect", .parent = &group, .scale = {3, 1, 1}});
    Vec3 before = effect.position();
    effect.SetParent(&board);
    EXPECT_EQ(effect.position(), before);
    // The effect stood at the group's origin, so directly on the board it takes over the group's
    // offset.
    EXPECT_EQ(effect.localPosition(), (Vec3{2, 3, 0}));
    EXPECT_EQ(effect.localScale(), (Vec3{3, 1, 1}));
    effect.SetParent(nullptr);
    EXPECT_EQ(effect.position(), before);
    // With no board above it, the effect has to carry the mirroring in its own scale.
    EXPECT_EQ(effect.localScale(), (Vec3{3, -1, 1}));
}

TEST(Transform, SlerpTurnsAroundTheOrigin) {
    Vec3 a{10, 0, 0}, b{0, 20, 0};
    Vec3 mid = Vec3::Slerp(a, b, 0.5f);
    // Length and direction are blended apart: halfway from 10 to 20 is 15, on the diagonal. A
    // straight blend would give (5, 10, 0), about 11.2 long.
    EXPECT_NEAR(mid.Length(), 15.0f, 1e-4f);
    EXPECT_NEAR(mid.x, mid.y, 1e-4f);
    EXPECT_EQ(Vec3::Slerp(a, b, 1.0f).y, 20.0f);
}

TEST(Transform, KeptWorldTransformsFollowEveryChangeAbove) {
    World world({.logToStderr = false});
    auto& board = world.CreateObject({.name = "Board", .position = {1, 10, 0}, .scale = {1, -1, 1}});
    auto& group = world.CreateObject({.name = "Group", .parent = &board, .position = {2, 3, 0}});
    auto& block = world.CreateObject({.name = "Block", .parent = &group, .position = {1, 0, 0}});
    auto& other = world.CreateObject({.name = "Other", .position = {-5, 0, 0}});
    // The world transform worked out from scratch, through every parent.
    auto fresh = [](const GameObject& o) {
        std::vector<const GameObject*> chain;
        for (const GameObject* p = &o; p; p = p->parent()) chain.insert(chain.begin(), p);
        Affine m =
            Affine::FromTrs(chain[0]->localPosition(), chain[0]->localRotation(), chain[0]->localScale());
        for (size_t i = 1; i < chain.size(); ++i)
            m = m *
                Affine::FromTrs(chain[i]->localPosition(), chain[i]->localRotation(), chain[i]->localScale());
        return m.Apply({0.5f, 0.25f, 0});
    };
    // The order matters: the other object is moved while the group hangs from it, and each step
    // has to be a real change or the version would stay.
    const std::vector<std::function<void()>> changes = {
        [&] {
            board.SetLocalPosition({4, 4, 0});
        },
        [&] { board.SetLocalRotation(30); },
        [&] {
            group.SetLocalScale({2, 1, 1});
        },
        [&] {
            group.SetPosition({0, 0, 0});
        },
        [&] { board.RotateWorld(15); },
        [&] { group.SetParent(&other); },
        [&] {
            other.SetLocalPosition({7, 1, 0});
        },
        [&] { group.SetParent(&board, false); },
        [&] {
            board.SetLocalScale({1, 1, 1});
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        (void)block.TransformPoint({});  // keeps the world transform
        uint64_t version = block.transformVersion();
        changes[i]();
        EXPECT_NE(block.transformVersion(), version) << "change " << i;
        EXPECT_EQ(block.TransformPoint({0.5f, 0.25f, 0}), fresh(block)) << "change " << i;
    }
    uint64_t version = block.transformVersion();
    board.SetLocalPosition(board.localPosition());
    // The group is back under the board by now, so this object is no longer above the block.
    other.SetLocalPosition({0, 0, 0});
    EXPECT_EQ(block.transformVersion(), version) << "nothing above the block moved";
}
