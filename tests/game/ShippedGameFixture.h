#pragma once

#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "GameFixture.h"
#include "engine/Files.h"
#include "support/JsonLines.h"

namespace gametest {

// A game over the shipped assets and solution scripts, with the runner's snapshots at hand.
class ShippedGameTest : public GameTest {
protected:
    void StartShipped(std::initializer_list<std::pair<const char*, int>> stored = {}) {
        Start((Source() / "Assets/Resources").string(), stored);
    }
    // The shipped winning script of level file `index`.
    static std::string WinScript(int index) {
        auto path = Source() / ("Assets/Solutions/Level" + std::to_string(index) + ".win");
        return engine::Files::ReadText(path.string()).value_or("");
    }
    // The last snapshot line of the output since it was last cleared.
    nlohmann::json LastSnapshot() { return testsupport::JsonLines(out.str()).back(); }
    // A snapshot of now.
    nlohmann::json Snapshot() {
        out.str("");
        Play("dump");
        return LastSnapshot();
    }

private:
    static std::filesystem::path Source() { return VELLOREN_SOURCE_DIR; }
};

}  // namespace gametest
