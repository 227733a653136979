/*
 * Gives engine tests a World that logs nothing to stderr and is stepped by hand. Load stores the
 * content function and loads the scene that calls it; Frame then runs fixed steps of 1/60 s, so 30
 * frames are half a second.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Waits.h"
#include "engine/World.h"

namespace enginetest {

// A world with a scene "Test" whose content each test gives as a function.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine::WorldConfig cfg;
        cfg.logToStderr = false;
        world = std::make_unique<engine::World>(cfg);
        world->RegisterScene("Test", [this](engine::World& w) {
            if (build) build(w);
        });
        world->RegisterScene("Other", [](engine::World& w) { w.CreateObject({.name = "OtherRoot"}); });
    }
    void Load(std::function<void(engine::World&)> content) {
        // Must be set before the load, which calls it.
        build = std::move(content);
        world->LoadSceneNow("Test");
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->RunFrame(1.0f / 60.0f);
    }

    std::unique_ptr<engine::World> world;
    std::function<void(engine::World&)> build;
};

}  // namespace enginetest
