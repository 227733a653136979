#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/RecordFeed.h"
#include "app/ScriptCommand.h"
#include "engine/AnalyticsEvent.h"
#include "engine/HapticKind.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/PlayRecord.h"
#include "engine/RecentRecords.h"
#include "rules/BoardRules.h"

namespace engine {
class World;
}

namespace Velloren {

// Drives the real game like a player, from a script, printing JSON snapshots.
class ScriptRunner {
public:
    // The frame the game caps itself at, stepped exactly.
    static constexpr float kFrameSeconds = BoardRules::kFrameSeconds;

    // Checks the whole script before anything runs. On the first bad line returns none and
    // sets `error` to a message naming the line.
    static std::optional<std::vector<ScriptCommand>> Parse(std::string_view text, const engine::World& world,
                                                           std::string& error);
    // Line `lineNo` of a script: false, with `error` naming the line, for a bad line; `out`
    // is left empty for a line without a command (blank, a comment).
    static bool ParseLine(std::string_view line, int lineNo, const engine::World& world,
                          std::optional<ScriptCommand>& out, std::string& error);
    // Checks the whole script read from `in` without keeping it, as Parse does; `screenshots`
    // is set when it takes any.
    static bool Check(std::istream& in, const engine::World& world, std::string& error, bool& screenshots);

    ScriptRunner(engine::World& world, std::ostream& out);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Renders the current frame into a PNG file; false (with an error line) when it could not.
    using Screenshotter = std::function<bool(const std::string& file)>;
    void SetScreenshotter(Screenshotter shooter) { screenshotter_ = std::move(shooter); }

    void Run(const std::vector<ScriptCommand>& commands);
    // Reads the script from `in` line by line and runs each command as it is read, so a long
    // script needs the memory of one line: for a script Check has passed. False, with `error`
    // naming the line, at a bad line (the script changed since it was checked); what came
    // before it has run.
    bool Run(std::istream& in, std::string& error);
    void Execute(const ScriptCommand& command);
    // One frame of the game, then the records it made are taken in for the next snapshot.
    void Frame();
    // The snapshot line of the current state; takes the records gathered since the last one.
    std::string Snapshot();

    // For the commands (ScriptCommands.cpp).
    engine::World& world() const { return world_; }
    // Aims the pointer at board cell (column, row); false, with an error line, when it cannot.
    bool AimAtCell(float column, float row, int line);
    engine::Vec2 pointer() const { return pointer_; }
    // A player's press and release on the named interface control, a frame each.
    void Tap(const std::string& name, int line);
    void Dump();
    void Screenshot(const std::string& file, int line);
    // Screenshots that could not be written, each with its error line.
    int failedScreenshots() const { return failedScreenshots_; }

    // What the game did since the last snapshot, for the snapshot writers.
    struct Records {
        RecordFeed<engine::PlayRecord> sounds;
        RecordFeed<engine::HapticKind> pulses;
        RecordFeed<engine::AnalyticsEvent> events;
        RecordFeed<std::string> links;
        RecordFeed<engine::LogLine> log;
    };
    Records& records() { return records_; }

private:
    void PullRecords();

    engine::World& world_;
    std::ostream& out_;
    int sink_ = 0;
    // Emptied at every pull, so it may hold what a frame can write: a level file with many bad
    // entries writes a line for each.
    engine::RecentRecords<engine::LogLine> logLines_{RecordFeed<engine::LogLine>::kMaxPending};
    Records records_;
    engine::Vec2 pointer_{};
    Screenshotter screenshotter_;
    int failedScreenshots_ = 0;
};

}  // namespace Velloren
