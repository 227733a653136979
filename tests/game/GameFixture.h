#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSetup.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/flow/VLLevelManager.h"
#include "game/pieces/VLBlockGroup.h"
#include "game/shell/OnBoardingManager.h"
#include "support/RunFramesUntil.h"
#include "support/TempDir.h"

namespace gametest {

// A game scene over level files the test writes into a temporary asset root, with a
// temporary data folder and a fixed seed. Drives the game through the script runner, the
// same path the headless program uses.
class GameTest : public ::testing::Test {
protected:
    GameTest() {
        std::filesystem::create_directories(root / "assets" / "LevelsData");
        std::filesystem::create_directories(root / "data");
    }
    // The run ends before its folder goes.
    ~GameTest() override { Stop(); }
    // Ends the run (the store stays on disk).
    void Stop() {
        runner.reset();
        capture.reset();
        world.reset();
    }

    void WriteLevel(int index, const std::string& text) {
        std::ofstream(root / "assets" / "LevelsData" / ("Level" + std::to_string(index) + ".json")) << text;
    }

    // Starts the game scene over the values `stored` in the player's store (the level to
    // play, say). `assets` overrides the temporary asset root.
    void Start(std::string assets = {}, std::initializer_list<std::pair<const char*, int>> stored = {}) {
        Stop();
        Velloren::Options o;
        o.assets = assets.empty() ? (root / "assets").string() : assets;
        o.dataDir = (root / "data").string();
        o.seed = 1234;
        o.developer = developer;
        world = Velloren::GameSetup::MakeWorld(o);
        world->log().SetEchoToStderr(false);
        capture = std::make_unique<engine::LogCapture>(world->log());
        runner = std::make_unique<Velloren::ScriptRunner>(*world, out);
        for (auto [key, value] : stored) world->store().SetInt(key, value);
        world->LoadSceneNow(scene);
    }

    // Keeps the tutorial out of the level just started, before its first frame: its overlay
    // would cover the board, and at level 2 or 3 it sends the player back to level 1.
    void SkipTutorial() {
        if (auto* tutorial = Velloren::OnBoardingManager::Instance.get()) tutorial->SetEnabled(false);
    }

    // Runs script lines (the headless runner's commands).
    void Play(const std::string& script) {
        std::string error;
        auto commands = Velloren::ScriptRunner::Parse(script, *world, error);
        ASSERT_TRUE(commands) << error;
        runner->Run(*commands);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // Frames until `done` holds, at most `maxFrames`; whether it came true.
    template <class Done>
    [[nodiscard]] bool RunUntil(Done&& done, int maxFrames) {
        return testsupport::RunFramesUntil([&] { runner->Frame(); }, done, maxFrames);
    }
    // Waits until the first groups have appeared and the level takes input.
    void WaitForBoard() { Play("wait 2.5"); }

    Velloren::VLGrid& grid() { return *Velloren::VLGrid::Instance; }
    Velloren::VLGameController& controller() { return *Velloren::VLGameController::Instance; }
    Velloren::VLLevelManager& level() { return *Velloren::VLLevelManager::Instance; }
    // Whether an end screen shows; one that never showed is not made yet.
    bool WinShown() { return level().winCanvas && level().winCanvas->activeInHierarchy(); }
    bool LoseShown() { return level().loseCanvas && level().loseCanvas->activeInHierarchy(); }
    // The live group filed in `row` whose leftmost block stands in `column`, or nullptr.
    Velloren::VLBlockGroup* GroupAt(int row, int column) {
        if (row < 0 || row >= static_cast<int>(grid().rows.size())) return nullptr;
        for (auto& g : grid().rows[row].blockGroups)
            if (g && static_cast<int>(std::lround(g->gameObject().localPosition().x)) == column)
                return g.get();
        return nullptr;
    }
    int LiveGroups() {
        int n = 0;
        for (auto& r : grid().rows)
            for (auto& g : r.blockGroups) n += g ? 1 : 0;
        return n;
    }
    int LogCount(const std::string& text) const { return capture->Count(text); }
    bool LoggedError() const {
        for (auto& l : capture->lines())
            if (l.level == engine::LogLevel::Error) return true;
        return false;
    }

    // The scene Start loads, and whether the run counts as the development machine.
    std::string scene = "NewScene";
    bool developer = false;
    testsupport::TempDir temp{"game"};
    std::filesystem::path root = temp.path();
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::LogCapture> capture;
    std::ostringstream out;
    std::unique_ptr<Velloren::ScriptRunner> runner;
};

}  // namespace gametest
