#include "scenes/GameScene.h"

#include "editor/EditorParams.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/Rigidbody2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/audio/VLAudioManager.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLBonus.h"
#include "game/flow/VLLevelManager.h"
#include "game/hazard/VLCameraController.h"
#include "game/hazard/VLCharacter.h"
#include "game/hazard/VLWaterLevel.h"
#include "game/hazard/VLWaterSensor.h"
#include "game/shell/VLSettings.h"
#include "game/themes/VLThemeManager.h"
#include "rules/HazardLayout.h"
#include "scenes/CoinsScene.h"
#include "scenes/DeveloperPanel.h"
#include "scenes/FirstRunObjects.h"
#include "scenes/GameLayout.h"
#include "scenes/HintScene.h"
#include "scenes/LevelFraming.h"
#include "scenes/SceneArt.h"
#include "scenes/ShellScene.h"
#include "scenes/Templates.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

using engine::Vec2;

engine::AnimTrack BarColor(engine::Color from, engine::Color to, float seconds) {
    return {"Fill",
            engine::AnimProperty::Color,
            {{0, {from.r, from.g, from.b, 1}}, {seconds, {to.r, to.g, to.b, 1}}}};
}

// The bar's states. "Progress" is posed, not played: its fill grows along x with the
// normalized time. The endings keep the bar moving forward only: a win fills it in its own
// colour, a loss colours it where it stands.
std::vector<engine::AnimationClip> BarStates() {
    const engine::Color progress{0.35f, 0.85f, 0.55f, 1}, complete{1.0f, 0.85f, 0.3f, 1},
        failed{0.9f, 0.3f, 0.3f, 1};
    using engine::AnimProperty;
    return {{"Progress",
             1.0f,
             false,
             {{"Fill", AnimProperty::LocalScale, {{0, {0, 1, 1, 0}}, {1, {1, 1, 1, 0}}}},
              BarColor(progress, progress, 1)}},
            {"Complete",
             0.4f,
             false,
             {{"Fill", AnimProperty::LocalScale, {{0, {1, 1, 1, 0}}}}, BarColor(progress, complete, 0.4f)}},
            {"Failed", 0.4f, false, {BarColor(progress, failed, 0.4f)}}};
}

void BuildInterface(engine::World& w, VLLevelManager& level) {
    auto& hud = UiBuilder::Canvas(w, "GameCanvas", 10);
    level.gameCanvas = hud;
    level.levelText = UiBuilder::Text(w, hud, "LevelLabel", {0.5f, 1}, {0, -110}, {600, 100}, "LEVEL 1", 64);

    auto& bar = UiBuilder::Rect(w, hud, "ProgressBar", {0.5f, 1}, {0, -200}, {640, 36});
    auto& track = bar.AddComponent<engine::Image>();
    track.sprite = engine::MakeSprite("BarTrack", "panel");
    track.color = {1, 1, 1, 0.25f};
    auto& fill = UiBuilder::Rect(w, bar, "Fill", {0, 0.5f}, {0, 0}, {640, 36});
    fill.GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.sprite = engine::MakeSprite("BarFill", "panel");
    fillImage.color = {0.35f, 0.85f, 0.55f, 1};
    auto& barAnimator = bar.AddComponent<engine::Animator>();
    barAnimator.clips = BarStates();
    level.progressBar = barAnimator;

    auto& streak = UiBuilder::Rect(w, hud, "StreakPopup", {0.5f, 0.5f}, {-220, 300}, {300, 120});
    auto& streakBonus = streak.AddComponent<VLBonus>();
    streakBonus.text = streak.AddComponent<engine::Label>();
    streakBonus.text->fontSize = 72;
    level.streakObject = streakBonus;
    auto& perfect = UiBuilder::Rect(w, hud, "PerfectPopup", {0.5f, 0.5f}, {180, 360}, {460, 120});
    auto& perfectBonus = perfect.AddComponent<VLBonus>();
    perfectBonus.text = perfect.AddComponent<engine::Label>();
    perfectBonus.text->fontSize = 72;
    level.perfectObject = perfectBonus;

    auto& win = UiBuilder::Canvas(w, "WinCanvas", 20);
    UiBuilder::Text(w, win, "WinTitle", {0.5f, 0.6f}, {0, 0}, {900, 200}, "<b>LEVEL COMPLETE!</b>", 96,
                    {1, 0.9f, 0.4f, 1});
    level.winCanvas = win;
    auto& effect = UiBuilder::Canvas(w, "WinEffect", 19);
    UiBuilder::Fill(w, effect, "Glow").AddComponent<engine::Image>().color = {1, 0.8f, 0.25f, 0.1f};
    level.winEffect = effect;
    auto& lose = UiBuilder::Canvas(w, "LoseCanvas", 20);
    UiBuilder::Fill(w, lose, "Shade").AddComponent<engine::Image>().color = {0.05f, 0.1f, 0.25f, 0.55f};
    UiBuilder::Text(w, lose, "LoseTitle", {0.5f, 0.6f}, {0, 0}, {900, 200}, "<b>OUT OF BREATH</b>", 96,
                    {0.7f, 0.85f, 1, 1});
    level.loseCanvas = lose;
}

void BuildAudio(engine::World& w, const SceneArt::Sounds& sounds) {
    auto& o = w.CreateObject({.name = "AudioManager"});
    o.AddComponent<engine::AudioSource>();
    auto& audio = o.AddComponent<VLAudioManager>();
    audio.movementAudioClips = sounds.movement;
    audio.clearRowAudioClips = sounds.clearRow;
    audio.waterFillClip = sounds.waterFill;
    audio.winClip = sounds.win;
    audio.loseClip = sounds.lose;
    audio.drowningClip = sounds.drowning;
}

void BuildCamera(engine::World& w, LevelFraming& framing) {
    // The rig follows a focus that the framing places for the level: it frames the board,
    // the water and the characters, and stays put unless something moves the focus.
    auto& focus = w.CreateObject({.name = "CameraFocus"});
    auto& rig = w.CreateObject({.name = "CameraRig"});
    auto& camera = w.CreateObject({.name = "Main Camera", .parent = &rig, .position = {0, 0, -10}});
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.orthographicSize = GameLayout::kCameraHalfHeight;
    auto& controller = rig.AddComponent<VLCameraController>();
    controller.followTarget = focus;
    controller.targetZoom = 0;
    framing.cameraFocus = focus;
    framing.cameraRig = rig;
    framing.camera = lens;
}

// A collider of the scenery: only blocks answer the board's probes and the pointer.
engine::Collider& SceneryCollider(engine::GameObject& o, engine::Vec2 size) {
    auto& c = o.AddComponent<engine::Collider>();
    c.size = size;
    c.takesRaycasts = false;
    c.takesPointer = false;
    return c;
}

engine::GameObject& SolidBox(engine::World& w, const char* name, engine::Vec3 position, engine::Vec2 size) {
    auto& o = w.CreateObject({.name = name, .position = position});
    SceneryCollider(o, size);
    return o;
}

engine::GameObject& Character(engine::World& w, const char* name, float x, engine::Color body) {
    auto& o = w.CreateObject({.name = name, .position = {x, 0, 0}});
    auto& rb = o.AddComponent<engine::Rigidbody2D>();
    rb.freezeRotation = true;
    SceneryCollider(o, {HazardLayout::kCharacterHeight, HazardLayout::kCharacterHeight});
    auto& bodyObject = w.CreateObject({.name = "Body", .parent = &o});
    auto& bodyDrawer = bodyObject.AddComponent<engine::SpriteRenderer>();
    bodyDrawer.sprite = engine::MakeSprite(std::string(name) + "Body", "character", body);
    bodyDrawer.size = {0.9f, 0.9f};
    // In front of the water (30) and its blocker line (31): under water the breath face is
    // what the player watches.
    bodyDrawer.sortingOrder = 32;
    auto& faceObject = w.CreateObject({.name = "Face", .parent = &o});
    auto& face = faceObject.AddComponent<engine::SpriteRenderer>();
    face.size = {0.9f, 0.9f};
    face.sortingOrder = 33;
    auto& animator = o.AddComponent<engine::Animator>();
    using engine::AnimProperty;
    animator.clips = {
        {"Idle",
         1.6f,
         true,
         {{"Body",
           AnimProperty::LocalScale,
           {{0, {1, 1, 1, 0}}, {0.8f, {1.04f, 0.96f, 1, 0}}, {1.6f, {1, 1, 1, 0}}}}}},
        {"Walk",
         0.4f,
         true,
         {{"Body",
           AnimProperty::LocalPosition,
           {{0, {0, 0, 0, 0}}, {0.2f, {0, 0.08f, 0, 0}}, {0.4f, {0, 0, 0, 0}}}}}},
        {"Dead",
         0.5f,
         false,
         {{"Body", AnimProperty::LocalRotation, {{0, {0, 0, 0, 0}}, {0.5f, {90, 0, 0, 0}}}},
          {"Face", AnimProperty::LocalRotation, {{0, {0, 0, 0, 0}}, {0.5f, {90, 0, 0, 0}}}}}},
    };
    // The character's walking speed and death pick the state.
    animator.transitions = {{"IsDead", 0.5f, "Dead"}, {"MoveSpeed", 0.1f, "Walk"}};
    animator.defaultState = "Idle";

    auto& character = o.AddComponent<VLCharacter>();
    character.faceObject = face;
    for (int i = 0; i < 4; ++i)
        character.faceBreath.push_back(engine::MakeSprite("FaceBreath" + std::to_string(i), "face", {}, i));
    character.faceFall = engine::MakeSprite("FaceFall", "face", {}, 10);
    character.faceDead = engine::MakeSprite("FaceDead", "face", {}, 11);
    o.AddComponent<VLWaterSensor>();
    return o;
}

// What lies below the board is made here and placed by the framing, for the level's rows.
void BuildHazard(engine::World& w, VLThemeManager& theme, LevelFraming& framing) {
    // A floor the characters walk on, and walls that keep them under the board's 8 columns.
    auto& floor = SolidBox(w, "Floor", {}, {12, 1});
    framing.floor = floor;
    // A ledge along the floor's top, so the characters are seen to stand on something.
    auto& ledgeObject = w.CreateObject({.name = "Ledge", .parent = &floor, .position = {0, 0.47f, 0}});
    auto& ledge = ledgeObject.AddComponent<engine::SpriteRenderer>();
    ledge.sprite = engine::MakeSprite("Ledge", "panel", {0.62f, 0.7f, 0.84f, 0.5f});
    ledge.size = {8.4f, 0.18f};
    ledge.sortingOrder = 24;
    framing.wallLeft = SolidBox(w, "WallLeft", {-4.5f, 0, 0}, {1, 20});
    framing.wallRight = SolidBox(w, "WallRight", {4.5f, 0, 0}, {1, 20});

    auto& water = w.CreateObject({.name = "Water"});
    auto& waterBody = water.AddComponent<engine::SpriteRenderer>();
    waterBody.sprite = engine::MakeSprite("Water", "water", {0.2f, 0.55f, 0.9f, 0.72f});
    waterBody.size = {12, 20};
    waterBody.pivot = {0.5f, 1};
    waterBody.sortingOrder = 30;
    // The surface's trigger: a character that touches it goes under water.
    SceneryCollider(water, {12, 0.1f}).isTrigger = true;
    auto& waterLevel = water.AddComponent<VLWaterLevel>();
    waterLevel.riseSpeed = HazardLayout::kRiseSpeed;

    // The blocker stands at the lowest populated row's height; its collider lies just below
    // that row's cells, out of the row's sideways probes, and keeps the characters under it.
    auto& blocker = w.CreateObject({.name = "WaterBlocker"});
    constexpr float kBelowRow = -0.65f;
    auto& lineObject =
        w.CreateObject({.name = "BlockerLine", .parent = &blocker, .position = {0, kBelowRow, 0}});
    auto& line = lineObject.AddComponent<engine::SpriteRenderer>();
    line.sprite = SceneArt::Solid("Blocker", {0.85f, 0.95f, 1, 0.35f});
    line.size = {8, 0.06f};
    line.sortingOrder = 31;
    SceneryCollider(blocker, {8, 0.2f}).offset = {0, kBelowRow};
    waterLevel.waterBlocker = blocker;
    framing.water = waterLevel;
    framing.waterBody = waterBody;

    theme.characterObjects = {Character(w, "CharacterA", -1.5f, {1.0f, 0.55f, 0.45f, 1}),
                              Character(w, "CharacterB", 1.5f, {0.55f, 0.85f, 0.5f, 1})};
    framing.characters = theme.characterObjects;
}

}  // namespace

void GameScene::Build(engine::World& w, const SceneArt::Sounds& sounds) {
    auto& background = w.CreateObject({.name = "Background"});
    auto& sky = background.AddComponent<engine::SpriteRenderer>();
    sky.sprite = engine::MakeSprite("Background", "background", {0.10f, 0.16f, 0.30f, 1});
    sky.size = {GameLayout::kCameraHalfHeight * 2, GameLayout::kCameraHalfHeight * 2};
    sky.sortingOrder = -100;

    w.CreateObject({.name = "Settings"}).AddComponent<VLSettings>();
    w.CreateObject({.name = "EventManager"}).AddComponent<EventManager>();

    auto& themeObject = w.CreateObject({.name = "ThemeManager"});
    auto& theme = themeObject.AddComponent<VLThemeManager>();
    theme.themes.push_back({SceneArt::Solid("BlockSkin", {1, 1, 1, 1}), SceneArt::BlockColors()});

    auto& levelObject = w.CreateObject({.name = "LevelManager"});
    auto& level = levelObject.AddComponent<VLLevelManager>();
    BuildInterface(w, level);

    auto& board = w.CreateObject({.name = "Board",
                                  .position = {GameLayout::kBoardLeft, GameLayout::kBoardTop, 0},
                                  .scale = {1, -1, 1}});
    auto& grid = board.AddComponent<VLGrid>();
    grid.blockTemplate = Templates::Block();
    grid.blockGroupTemplate = Templates::BlockGroup();
    // A run with test-play parameters (the editor's Play, the developer panel) plays their
    // level, read when the board is built, and none when they name none.
    if (w.FindComponent<EditorParams>())
        grid.testPlayLevel = [&w]() -> std::optional<int> {
            auto* params = w.FindComponent<EditorParams>();
            if (!params || params->testLevel < 0) return std::nullopt;
            return params->testLevel;
        };

    w.CreateObject({.name = "GameController"}).AddComponent<VLGameController>();

    // Made after the grid, so that on the first frame it frames the board just built.
    auto& framing = w.CreateObject({.name = "LevelFraming"}).AddComponent<LevelFraming>();
    framing.board = board;
    framing.background = sky;
    BuildCamera(w, framing);
    BuildHazard(w, theme, framing);
    // Placed for the smallest board until the grid has built the level's.
    framing.Frame(1);

    BuildAudio(w, sounds);
    CoinsScene::Build(w, level, sounds);

    ShellScene::Build(w, level);
    HintScene::Build(w);
    DeveloperPanel::Build(w);
    FirstRunObjects::Build(w);
}

}  // namespace Velloren
