#include "scenes/GameScene.h"

#include "analytics/EventManager.h"
#include "audio/VLAudioManager.h"
#include "board/VLGameController.h"
#include "board/VLGrid.h"
#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "flow/VLBonus.h"
#include "flow/VLLevelManager.h"
#include "hazard/VLWaterLevel.h"
#include "scenes/GameLayout.h"
#include "scenes/SceneArt.h"
#include "scenes/Templates.h"
#include "scenes/UiBuilder.h"
#include "shell/RateGame.h"
#include "shell/VLSettings.h"
#include "themes/VLThemeManager.h"

namespace Velloren {

namespace {

using engine::Vec2;

engine::AnimationClip BarState(const char* name, engine::Color color, bool loop) {
    // The fill grows along x with the state's normalized time.
    return {name,
            1.0f,
            loop,
            {{"Fill", engine::AnimProperty::LocalScale, {{0, {0, 1, 1, 0}}, {1, {1, 1, 1, 0}}}},
             {"Fill",
              engine::AnimProperty::Color,
              {{0, {color.r, color.g, color.b, 1}}, {1, {color.r, color.g, color.b, 1}}}}}};
}

void BuildInterface(engine::World& w, VLLevelManager& level) {
    auto& hud = UiBuilder::Canvas(w, "GameCanvas", 10);
    level.gameCanvas = hud;
    level.levelText = UiBuilder::Text(w, hud, "LevelLabel", {0.5f, 1}, {0, -110}, {600, 100}, "LEVEL 1", 64);

    auto& bar = UiBuilder::Rect(w, hud, "ProgressBar", {0.5f, 1}, {0, -200}, {640, 36});
    bar.AddComponent<engine::Image>().color = {1, 1, 1, 0.25f};
    auto& fill = UiBuilder::Rect(w, bar, "Fill", {0, 0.5f}, {0, 0}, {640, 36});
    fill.GetComponent<engine::UIRect>()->pivot = {0, 0.5f};
    fill.AddComponent<engine::Image>().color = {0.35f, 0.85f, 0.55f, 1};
    auto& barAnimator = bar.AddComponent<engine::Animator>();
    barAnimator.clips = {BarState("Progress", {0.35f, 0.85f, 0.55f, 1}, false),
                         BarState("Complete", {1.0f, 0.85f, 0.3f, 1}, false),
                         BarState("Failed", {0.9f, 0.3f, 0.3f, 1}, false)};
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
    UiBuilder::Fill(w, effect, "Glow").AddComponent<engine::Image>().color = {1, 0.95f, 0.6f, 0.18f};
    level.winEffect = effect;
    auto& lose = UiBuilder::Canvas(w, "LoseCanvas", 20);
    UiBuilder::Fill(w, lose, "Shade").AddComponent<engine::Image>().color = {0.05f, 0.1f, 0.25f, 0.55f};
    UiBuilder::Text(w, lose, "LoseTitle", {0.5f, 0.6f}, {0, 0}, {900, 200}, "<b>OUT OF BREATH</b>", 96,
                    {0.7f, 0.85f, 1, 1});
    level.loseCanvas = lose;
}

void BuildAudio(engine::World& w) {
    auto& o = w.CreateObject({.name = "AudioManager"});
    o.AddComponent<engine::AudioSource>();
    auto& audio = o.AddComponent<VLAudioManager>();
    audio.movementAudioClips = {SceneArt::Tone("Slide1", 520, 440, 0.07f, 0.35f),
                                SceneArt::Tone("Slide2", 560, 470, 0.07f, 0.35f)};
    audio.clearRowAudioClips = {
        SceneArt::Tone("Clear1", 523, 784, 0.25f, 0.5f), SceneArt::Tone("Clear2", 587, 880, 0.25f, 0.5f),
        SceneArt::Tone("Clear3", 659, 988, 0.28f, 0.5f), SceneArt::Tone("Clear4", 784, 1175, 0.3f, 0.5f)};
    audio.waterFillClip = SceneArt::Tone("WaterStep", 300, 180, 0.2f, 0.35f);
    audio.winClip = SceneArt::Tone("Win", 523, 1047, 0.6f, 0.55f);
    audio.loseClip = SceneArt::Tone("Lose", 392, 196, 0.7f, 0.55f);
    audio.drowningClip = SceneArt::Tone("Drowning", 250, 120, 0.5f, 0.4f);
}

}  // namespace

void GameScene::Build(engine::World& w) {
    auto& cameraObject = w.CreateObject({.name = "Main Camera", .position = {0, 0, -10}});
    cameraObject.AddComponent<engine::Camera>().orthographicSize = GameLayout::kCameraHalfHeight;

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

    w.CreateObject({.name = "GameController"}).AddComponent<VLGameController>();

    auto& water = w.CreateObject({.name = "Water", .position = {0, GameLayout::kWaterStart, 0}});
    auto& waterBody = water.AddComponent<engine::SpriteRenderer>();
    waterBody.sprite = engine::MakeSprite("Water", "water", {0.2f, 0.55f, 0.9f, 0.75f});
    waterBody.size = {12, 20};
    waterBody.pivot = {0.5f, 1};
    waterBody.sortingOrder = 30;
    auto& waterLevel = water.AddComponent<VLWaterLevel>();
    auto& blocker = w.CreateObject({.name = "WaterBlocker", .position = {0, GameLayout::kWaterStart, 0}});
    auto& blockerLine = blocker.AddComponent<engine::SpriteRenderer>();
    blockerLine.sprite = SceneArt::Solid("Blocker", {1, 1, 1, 0.35f});
    blockerLine.size = {8, 0.08f};
    blockerLine.sortingOrder = 31;
    waterLevel.waterBlocker = blocker;

    BuildAudio(w);

    auto& rateObject = w.CreateObject({.name = "RateGame"});
    auto& rate = rateObject.AddComponent<RateGame>();
    rate.android_URL = "https://store.velloren.example/app/velloren";
    rate.iOS_URL = "https://store.velloren.example/app/velloren-ios";
    auto& rateCanvas = UiBuilder::Canvas(w, "RateAppCanvas", 30, false);
    UiBuilder::Text(w, rateCanvas, "RateText", {0.5f, 0.55f}, {0, 0}, {900, 200}, "Enjoying Velloren?", 72);
    rate.rateAppCanvas = rateCanvas;
}

}  // namespace Velloren
