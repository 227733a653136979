#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptCommand.h"
#include "engine/Log.h"

namespace engine {
class World;
}

namespace Velloren {

// Drives the real game like a player, from a script, printing JSON snapshots.
class ScriptRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // Checks the whole script before anything runs. On the first bad line returns none and
    // sets `error` to a message naming the line.
    static std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, const engine::World& world,
                                                           std::string& error);

    ScriptRunner(engine::World& world, std::ostream& out);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Renders the current frame into a PNG file; false (with an error line) when it could not.
    using Screenshotter = std::function<bool(const std::string& file)>;
    void SetScreenshotter(Screenshotter shooter) { screenshotter_ = std::move(shooter); }

    void Run(const std::vector<ScriptCommand>& commands);
    void Execute(const ScriptCommand& command);
    void Frame();
    // The snapshot line of the current state; takes the log lines gathered since the last one.
    std::string Snapshot();

private:
    bool ScreenPointOfCell(float column, float row, float& x, float& y) const;

    engine::World& world_;
    std::ostream& out_;
    int sink_ = 0;
    std::vector<engine::LogLine> pendingLog_;
    float pointerX_ = 0;
    float pointerY_ = 0;
    Screenshotter screenshotter_;
};

}  // namespace Velloren
