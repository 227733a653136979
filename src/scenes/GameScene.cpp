#include "scenes/GameScene.h"

#include <iterator>
#include <string>

#include "editor/EditorParams.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/Rigidbody2D.h"
#include "engine/ShownEvents.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/analytics/EventManager.h"
#include "game/audio/VLAudioManager.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/board/VLKeyPlay.h"
#include "game/flow/VLBonus.h"
#include "game/flow/VLLevelManager.h"
#include "game/flow/VLLevelSummary.h"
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
#include "scenes/ShellWidgets.h"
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

engine::Ref<VLBonus> Popup(engine::World& w, engine::GameObject& canvas, const char* name, float x,
                           Vec2 size) {
    auto& o = UiBuilder::Rect(w, canvas, name, {0.5f, 0.5f}, {x, 0}, size);
    auto& backing = o.AddComponent<engine::Image>();
    backing.sprite = engine::MakeSprite("PopupBacking", "panel");
    backing.color = {0.02f, 0.03f, 0.1f, 0};
    auto& bonus = o.AddComponent<VLBonus>();
    bonus.text = UiBuilder::Text(w, o, "Text", {0.5f, 0.5f}, {0, 0}, size, "", 104);
    return bonus;
}

// One line of an end screen's figures: its name on the left, its value on the right.
engine::Ref<engine::Label> Figure(engine::World& w, engine::GameObject& panel, const char* name,
                                  const char* caption, float y) {
    auto& text =
        UiBuilder::Text(w, panel, name, {0.5f, 1}, {-60, y}, {560, 90}, caption, 56, ShellWidgets::kSoftInk);
    text.align = engine::Label::Align::Left;
    auto& value = UiBuilder::Text(w, panel, (std::string(name) + "Value").c_str(), {0.5f, 1}, {200, y},
                                  {240, 90}, "0", 64, ShellWidgets::kInk);
    value.align = engine::Label::Align::Right;
    return value;
}

// An end screen, hidden: the board dimmed under a shade, and a panel in the shell's style
// with the title and what the attempt gave. Canvases draw over every sprite of the world, so
// neither a character nor the water covers it; the popups are hidden before it shows. A win
// pops its panel in, sparkles and counts its coins up.
engine::Ref<engine::GameObject> EndScreen(engine::World& w, const char* name, const char* title,
                                          engine::Color ink, const char* note, bool celebrates) {
    auto& root = UiBuilder::Canvas(w, name, 20, false);
    UiBuilder::Fill(w, root, "Shade").AddComponent<engine::Image>().color = ShellWidgets::kShade;
    auto& panel = UiBuilder::Rect(w, root, "Panel", {0.5f, 0.55f}, {0, 0}, {880, 860});
    auto& face = panel.AddComponent<engine::Image>();
    face.sprite = engine::MakeSprite(std::string(name) + "Panel", "panel");
    face.color = ShellWidgets::kPanel;
    UiBuilder::Text(w, panel, "Title", {0.5f, 1}, {0, -130}, {840, 140}, title, 72, ink);
    auto& summary = panel.AddComponent<VLLevelSummary>();
    summary.rowsText = Figure(w, panel, "RowsCleared", "Rows cleared", -290);
    summary.coinsText = Figure(w, panel, "CoinsEarned", "Coins earned", -390);
    summary.perfectText = Figure(w, panel, "PerfectRows", "Perfect rows", -490);
    summary.streakText = Figure(w, panel, "BestStreak", "Best streak", -590);
    UiBuilder::Text(w, panel, "Note", {0.5f, 0}, {0, 100}, {760, 80}, note, 50, ShellWidgets::kSoftInk);
    if (celebrates) {
        summary.countUpSeconds = 1.2f;
        // Twinkles about the title, each flaring in turn, and the panel popping in.
        const Vec2 at[] = {{-400, -60}, {390, -80}, {-330, -230}, {350, -220}, {0, -20}};
        engine::AnimationClip pop{
            "Celebrate",
            1.2f,
            false,
            {{"Panel",
              engine::AnimProperty::LocalScale,
              {{0, {0.6f, 0.6f, 1, 0}}, {0.18f, {1.06f, 1.06f, 1, 0}}, {0.3f, {1, 1, 1, 0}}}}}};
        for (size_t i = 0; i < std::size(at); ++i) {
            std::string spark = "Twinkle" + std::to_string(i);
            auto& o = UiBuilder::Rect(w, panel, spark.c_str(), {0.5f, 1}, at[i], {90, 90});
            auto& picture = o.AddComponent<engine::Image>();
            picture.sprite = engine::MakeSprite("WinTwinkle", "twinkle", {1, 0.95f, 0.7f, 1});
            const float t0 = 0.15f * static_cast<float>(i);
            pop.tracks.push_back({"Panel/" + spark,
                                  engine::AnimProperty::LocalScale,
                                  {{0, {0, 0, 1, 0}},
                                   {t0, {0, 0, 1, 0}},
                                   {t0 + 0.2f, {1.4f, 1.4f, 1, 0}},
                                   {t0 + 0.5f, {0.8f, 0.8f, 1, 0}},
                                   {1.2f, {1, 1, 1, 0}}}});
        }
        // Reduced motion: the panel stands at its size and no twinkle flares.
        engine::AnimationClip calm{
            "CelebrateCalm", 1.2f, false, {{"Panel", engine::AnimProperty::LocalScale, {{0, {1, 1, 1, 0}}}}}};
        for (size_t i = 0; i < std::size(at); ++i)
            calm.tracks.push_back(
                {"Panel/Twinkle" + std::to_string(i), engine::AnimProperty::LocalScale, {{0, {0, 0, 1, 0}}}});
        auto& animator = root.AddComponent<engine::Animator>();
        animator.clips = {pop, calm};
        engine::Ref<engine::Animator> ref(animator);
        root.AddComponent<engine::ShownEvents>().onShown.push_back([ref, &w] {
            if (engine::Animator* a = ref.get()) VLSettings::PlayState(*a, "Celebrate", w.store());
        });
    }
    return root;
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

    // The popups have a canvas of their own over everything of the play; the level manager
    // hides them before an end screen shows. Each stands at its cleared row's height, its
    // text on a dark backing so it reads over any block or the water.
    auto& popups = UiBuilder::Canvas(w, "PopupCanvas", 25);
    level.streakObject = Popup(w, popups, "StreakPopup", -270, {300, 150});
    level.perfectObject = Popup(w, popups, "PerfectPopup", 150, {500, 150});

    auto& effect = UiBuilder::Canvas(w, "WinEffect", 19);
    UiBuilder::Fill(w, effect, "Glow").AddComponent<engine::Image>().color = {1, 0.8f, 0.25f, 0.1f};
    level.winEffect = effect;
    level.makeWinCanvas = [](engine::World& world) {
        return EndScreen(world, "WinCanvas", "<b>LEVEL COMPLETE!</b>", {1, 0.85f, 0.3f, 1}, "Next level...",
                         true);
    };
    level.makeLoseCanvas = [](engine::World& world) {
        return EndScreen(world, "LoseCanvas", "<b>OUT OF BREATH</b>", {0.7f, 0.85f, 1, 1}, "Try again...",
                         false);
    };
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
    theme.themes.push_back({SceneArt::Solid("BlockSkin", {1, 1, 1, 1}), SceneArt::BlockColors(),
                            SceneArt::ContrastBlockColors()});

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
    auto& keyFocus = w.CreateObject({.name = "KeyFocus", .parent = &board});
    auto& focusRing = keyFocus.AddComponent<engine::SpriteRenderer>();
    focusRing.sprite = SceneArt::Outline();
    // Gold, unlike the white of a held group's outline, and over it.
    focusRing.color = {1, 0.82f, 0.2f, 1};
    focusRing.pivot = {0, 0.5f};
    focusRing.sortingOrder = 13;
    focusRing.SetEnabled(false);
    w.CreateObject({.name = "KeyPlay"}).AddComponent<VLKeyPlay>().marker = focusRing;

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
