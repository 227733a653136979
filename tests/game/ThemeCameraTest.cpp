/*
 * Tests theme choice, the following camera, the character in the editor and the block tint by
 * running real components in small engine worlds. Each test registers a scene whose callback
 * builds the objects and hands component pointers out, loads that scene, and only then drives the
 * components and reads their state. Those pointers refer to objects held by the world, so they are
 * used only while it lives. ThemeWorld wraps these steps for the theme tests; the others build
 * their own scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <tuple>

#include "engine/Camera.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGrid.h"
#include "game/hazard/VLCameraController.h"
#include "game/hazard/VLCharacter.h"
#include "game/themes/TempBlockColor.h"
#include "game/themes/VLThemeManager.h"
#include "scenes/SceneArt.h"

using namespace Velloren;

namespace {

// Numbered names, S0 to S(n-1), keep the sprites distinguishable; n = 0 gives an empty list.
std::vector<engine::Sprite> Sprites(int n) {
    std::vector<engine::Sprite> out;
    for (int i = 0; i < n; ++i) out.push_back(engine::MakeSprite("S" + std::to_string(i), "tile"));
    return out;
}

struct ThemeWorld {
    engine::World world;
    VLThemeManager* theme = nullptr;
    // The fixed default seed makes a run repeatable, and tests about chance pass their own. theme
    // is set by the scene callback, so it is null until LoadSceneNow at the end of the constructor
    // has run it.
    explicit ThemeWorld(int sprites, int characters = 0, bool editor = false, uint32_t seed = 5489)
        : world({.seed = seed, .logToStderr = false}) {
        // The callback captures this in order to set theme, so a ThemeWorld has to stay at the
        // address where it was built while the scene can still be loaded.
        world.RegisterScene("T", [=, this](engine::World& w) {
            auto& t = w.CreateObject({.name = "Theme"}).AddComponent<VLThemeManager>();
            t.themes.push_back({nullptr, Sprites(sprites), {}});
            t.showsCharacters = !editor;
            for (int i = 0; i < characters; ++i)
                t.characterObjects.emplace_back(w.CreateObject({.name = "C" + std::to_string(i)}));
            theme = &t;
        });
        world.LoadSceneNow("T");
    }
};

}  // namespace

TEST(Theme, EveryIndexHasItsOwnSpriteAndIndexesPastTheListWrap) {
    ThemeWorld tw(5);
    VLThemeManager& t = *tw.theme;
    std::set<engine::Sprite> shown;
    for (int i = 0; i < 5; ++i) {
        t.themeIndex = i;
        shown.insert(t.GetTheme());
    }
    // Five indexes must give five different sprites; one that could never be reached would leave
    // the set at four.
    EXPECT_EQ(shown.size(), 5u) << "the last sprite of the shuffled list shows too";
    // An index past the end wraps by the list's length: 7 with 5 sprites shows entry 2.
    t.themeIndex = 7;
    EXPECT_EQ(t.GetTheme(), t.themes[0].colors[2]);
    t.themeIndex = 0;
    std::vector<int> cycle;
    for (int i = 0; i < 6; ++i) {
        t.NextTheme();
        cycle.push_back(t.themeIndex);
    }
    EXPECT_EQ(cycle, (std::vector<int>{1, 2, 3, 4, 0, 1}));

    // With a single sprite, stepping on wraps straight back to index 0.
    ThemeWorld one(1);
    one.theme->NextTheme();
    EXPECT_EQ(one.theme->themeIndex, 0);
    EXPECT_EQ(one.theme->GetTheme(), one.theme->themes[0].colors[0]);
}

// The game's palette against the shipped levels: every colour index a level uses has a picture of
// its own (hue and symbol), so no two colours of a board look alike.
TEST(Theme, TheGamesPaletteGivesEveryShippedColourIndexItsOwnPicture) {
    const std::filesystem::path levels =
        std::filesystem::path(VELLOREN_SOURCE_DIR) / "Assets/Resources/LevelsData";
    int highest = -1, files = 0;
    // Levels are read from Level0 upwards until a number is missing, so a gap in the numbering
    // ends the scan.
    for (int n = 0; std::filesystem::exists(levels / ("Level" + std::to_string(n) + ".json")); ++n, ++files) {
        std::string name = "Level" + std::to_string(n) + ".json";
        engine::Log log;
        log.SetEchoToStderr(false);
        auto file =
            LevelFile::Read(engine::Files::ReadText((levels / name).string()).value_or(""), name, log);
        ASSERT_TRUE(file) << name;
        for (auto& g : file->entries) highest = std::max(highest, g.color);
    }
    // Without this a wrong directory would read no level at all and leave highest at -1.
    ASSERT_GT(files, 0);
    EXPECT_EQ(highest, 7);

    // The world starts with no sprites because the game's own palette replaces the list below,
    // which is then shuffled explicitly.
    ThemeWorld tw(0);
    VLThemeManager& t = *tw.theme;
    t.themes[0].colors = SceneArt::BlockColors();
    t.ShuffleThemes(t.themes[0].colors);
    std::set<std::string> names;
    std::set<int> symbols;
    // Hues are compared by red, green and blue alone, so two colours differing only in alpha count
    // as the same.
    std::set<std::tuple<float, float, float>> hues;
    for (int i = 0; i <= highest; ++i) {
        t.themeIndex = i;
        engine::Sprite s = t.GetTheme();
        ASSERT_TRUE(s);
        names.insert(s->name);
        symbols.insert(s->symbol);
        hues.insert({s->color.r, s->color.g, s->color.b});
    }
    // Indexes start at 0, so a highest index of 7 means 8 pictures.
    const size_t used = static_cast<size_t>(highest) + 1;
    EXPECT_EQ(names.size(), used);
    EXPECT_EQ(symbols.size(), used);
    EXPECT_EQ(hues.size(), used);
}

TEST(Theme, ShuffleIsAPermutationThatChangesWithTheSeed) {
    ThemeWorld tw(8);
    auto list = Sprites(8);
    auto original = list;
    std::set<std::vector<engine::Sprite>> orders;
    for (int i = 0; i < 20; ++i) {
        // Each round starts from the same order, so differing results come from the shuffle itself
        // and not from earlier rounds piling up.
        auto copy = original;
        orders.insert(tw.theme->ShuffleThemes(copy));
        EXPECT_TRUE(std::is_permutation(copy.begin(), copy.end(), original.begin()));
    }
    // Two equal orders among the twenty are allowed; only a shuffle that gives the same order
    // every time fails.
    EXPECT_GT(orders.size(), 1u);
}

TEST(Theme, ShowsOneOrTwoCharactersExceptInTheEditor) {
    // The number shown depends on chance, so the bounds are checked over ten seeds.
    for (uint32_t seed = 0; seed < 10; ++seed) {
        ThemeWorld tw(3, 3, false, seed);
        int shown = 0;
        for (auto& c : tw.theme->characterObjects) shown += c->activeSelf() ? 1 : 0;
        EXPECT_GE(shown, 1);
        EXPECT_LE(shown, 2);
    }
    ThemeWorld editor(3, 2, true);
    for (auto& c : editor.theme->characterObjects) EXPECT_TRUE(c->activeSelf()) << "untouched in the editor";
}

TEST(CameraRig, FollowsAboveTheMinimumHeightAndZooms) {
    engine::World world({.logToStderr = false});
    VLCameraController* rig = nullptr;
    engine::GameObject* target = nullptr;
    world.RegisterScene("T", [&](engine::World& w) {
        auto& o = w.CreateObject({.name = "Rig"});
        // The scene never assigns thisCamera; the rig has it by the time the zoom is checked. The
        // depth of -10 is the resting distance the last check expects back.
        w.CreateObject({.name = "Cam", .parent = &o, .position = {0, 0, -10}}).AddComponent<engine::Camera>();
        rig = &o.AddComponent<VLCameraController>();
        target = &w.CreateObject({.name = "Target", .position = {3, -20, 0}});
    });
    world.LoadSceneNow("T");
    rig->targetZoom = 0;
    world.RunFrame(1.0f / 60);
    EXPECT_EQ(rig->gameObject().position(), (engine::Vec3{0, 0, 0})) << "no target, no move";
    rig->SetTarget(*target);
    // 200 frames are about 3.3 seconds, enough for the gradual approach to settle within the
    // tolerance.
    for (int i = 0; i < 200; ++i) world.RunFrame(1.0f / 60);
    engine::Vec3 p = rig->gameObject().position();
    EXPECT_NEAR(p.x, 3, 1e-3f);
    // The target lies at -20, yet the rig stops at -6 while x still follows fully to 3.
    EXPECT_NEAR(p.y, -6, 1e-3f) << "held at the minimum height";
    // At 10 frames per second or fewer one frame reaches the target.
    target->SetPosition({-2, 4, 0});
    world.RunFrame(0.1f);
    EXPECT_NEAR(rig->gameObject().position().x, -2, 1e-3f);
    EXPECT_NEAR(rig->gameObject().position().y, 4, 1e-3f);

    // Zoom is a distance along the camera's local z: 5 puts it at -5, whatever the rig's position.
    rig->SetTargetZoom(5);
    for (int i = 0; i < 200; ++i) world.RunFrame(1.0f / 60);
    EXPECT_NEAR(rig->thisCamera->gameObject().localPosition().z, -5, 1e-3f);
    // Zero means no zoom of its own, so the camera returns to -10 and not to z = 0.
    rig->SetTargetZoom(0);
    for (int i = 0; i < 200; ++i) world.RunFrame(1.0f / 60);
    EXPECT_NEAR(rig->thisCamera->gameObject().localPosition().z, -10, 1e-3f) << "back to where it started";
}

TEST(Character, InTheEditorBreathNeverChanges) {
    engine::World world({.logToStderr = false});
    VLCharacter* c = nullptr;
    world.RegisterScene("T", [&](engine::World& w) {
        // The board's played flag, not a setting on the character, makes this scene count as the
        // editor.
        w.CreateObject({.name = "Board"}).AddComponent<VLGrid>().played = false;
        c = &w.CreateObject({.name = "C"}).AddComponent<VLCharacter>();
        c->faceBreath = Sprites(4);
    });
    world.LoadSceneNow("T");
    world.RunFrame(1.0f / 60);
    c->SetHealth(-5);
    // The scene sets no health, so 40 is the character's own value and the -5 left it unchanged.
    EXPECT_FLOAT_EQ(c->health, 40);
    EXPECT_TRUE(c->enabled());
}

TEST(TempBlockColor, TintsEveryDrawerOfTheShapeOnlyWhenItsValuesAreEdited) {
    engine::World world({.logToStderr = false});
    world.RegisterScene("T", [](engine::World& w) {
        auto& shape = w.CreateObject({.name = "Shape"});
        shape.AddComponent<engine::SpriteRenderer>();
        // The inactive child checks that drawers are collected from hidden objects too: the
        // shape's own and this one make the two expected below.
        auto& hidden = w.CreateObject({.name = "Hidden", .parent = &shape, .active = false});
        hidden.AddComponent<engine::SpriteRenderer>().sortingOrder = 4;
        shape.AddComponent<TempBlockColor>();
    });
    world.LoadSceneNow("T");
    world.RunFor(0.5);
    auto* tint = world.FindComponent<TempBlockColor>();
    ASSERT_EQ(tint->shapeElements.size(), 2u);
    // In play nothing is tinted.
    for (auto& e : tint->shapeElements) EXPECT_EQ(e->color, (engine::Color{1, 1, 1, 1}));

    tint->fillColor = {0, 0.5f, 1, 1};
    tint->sortingOrder = 7;
    // The call hands both edited values to each collected drawer, replacing the hidden one's
    // sorting order of 4 with 7.
    tint->OnValuesEdited();
    for (auto& e : tint->shapeElements) {
        EXPECT_EQ(e->color, (engine::Color{0, 0.5f, 1, 1}));
        EXPECT_EQ(e->sortingOrder, 7);
    }
}
