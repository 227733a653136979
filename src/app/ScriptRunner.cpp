/*
 * Turns script text into commands and plays them against the world in fixed frame steps. ParseLine
 * is the one place where a line is understood; Parse, Check and the streaming Run all go through
 * it, so they agree on what is valid. Commands act through the runner's helpers and Frame, which
 * steps the world and then copies new sounds, pulses, events, links and log lines into the feeds.
 * Snapshot hands those feeds and the world to the snapshot writers and returns one line of JSON.
 */
#include "app/ScriptRunner.h"

#include <cctype>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <tuple>

#include "app/ScriptCommands.h"
#include "app/snapshot/SnapshotWriters.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Haptics.h"
#include "engine/Input.h"
#include "engine/Links.h"
#include "engine/UI.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/board/VLGrid.h"

namespace Velloren {

namespace {

// The cast matters: isspace is undefined for negative values, which bytes of UTF-8 text can be
// where char is signed. A carriage return counts as space, so scripts with Windows line ends parse
// the same.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The first word of a line and what follows it.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view line) {
    // "press 3 4" gives "press" and "3 4"; a blank line gives two empty views. Both point into the
    // caller's text and live no longer than it does.
    line = Trim(line);
    size_t end = 0;
    while (end < line.size() && !IsSpace(line[end])) ++end;
    return {line.substr(0, end), Trim(line.substr(end))};
}

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    // An empty first word means nothing is left, so runs of spaces never produce empty words.
    for (auto [word, rest] = SplitFirst(line); !word.empty(); std::tie(word, rest) = SplitFirst(rest))
        out.emplace_back(word);
    return out;
}

}  // namespace

bool ScriptCommand::Is(std::string_view command) const { return definition && definition->name == command; }

std::optional<std::vector<ScriptCommand>> ScriptRunner::Parse(std::string_view text,
                                                              const engine::World& world,
                                                              std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNo = 0;
    size_t pos = 0;
    // The comparison includes the end, so a text that ends in a newline yields one last empty
    // line, which holds no command. Without a further newline pos is set past the end, and that
    // stops the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        std::optional<ScriptCommand> c;
        if (!ParseLine(line, ++lineNo, world, c, error)) return std::nullopt;
        if (c) out.push_back(std::move(*c));
    }
    return out;
}

bool ScriptRunner::ParseLine(std::string_view line, int lineNo, const engine::World& world,
                             std::optional<ScriptCommand>& out, std::string& error) {
    // Callers reuse one variable for all lines, so a blank line must not leave the previous
    // command in it.
    out.reset();
    // A # starts a comment anywhere in the line, also inside the free text of type and text.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto [name, rest] = SplitFirst(line);
    if (name.empty()) return true;
    const CommandSpec* found = FindScriptCommand(name);
    if (!found) {
        error = "script line " + std::to_string(lineNo) + ": unknown command " + std::string(name);
        return false;
    }
    ScriptCommand c;
    c.definition = found;
    c.line = lineNo;
    std::string why;
    // The command gets its arguments both split and as written. The views are good only for this
    // call, so a parse function has to copy what it keeps.
    if (!found->parse(CommandArgs{Words(rest), rest}, world, c, why)) {
        error = "script line " + std::to_string(lineNo) + ": " + why + " (" + std::string(found->usage) + ")";
        return false;
    }
    out = std::move(c);
    return true;
}

bool ScriptRunner::Check(std::istream& in, const engine::World& world, std::string& error,
                         bool& screenshots) {
    screenshots = false;
    std::string line;
    std::optional<ScriptCommand> c;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!ParseLine(line, lineNo, world, c, error)) return false;
        if (c && c->Is("screenshot")) screenshots = true;
    }
    // getline stops the same way at the end of the script and at a read error; only bad() tells
    // them apart, so a script cut short isn't taken for a whole one.
    if (in.bad()) {
        error = "the script could not be read to its end";
        return false;
    }
    return true;
}

ScriptRunner::ScriptRunner(engine::World& world, std::ostream& out) : world_(world), out_(out) {
    // Frames are stepped, not watched: a search answers in the first frame that asks for it.
    world_.SetAwaitsOffLoopWork(true);
    // The sink holds a pointer to this runner, so the destructor has to remove it, and the world
    // must outlive the runner.
    sink_ = world_.log().AddSink([this](const engine::LogLine& line) { logLines_.Add(line); });
}

ScriptRunner::~ScriptRunner() { world_.log().RemoveSink(sink_); }

// Services the world doesn't have are skipped. Each feed goes on from where it last stopped, so
// Frame and Snapshot can both call this without an entry being taken twice.
void ScriptRunner::PullRecords() {
    if (auto* audio = world_.Find<engine::Audio>()) records_.sounds.Pull(audio->playsRecords());
    if (auto* haptics = world_.Find<engine::Haptics>()) records_.pulses.Pull(haptics->pulsesRecords());
    if (auto* analytics = world_.Find<engine::Analytics>()) records_.events.Pull(analytics->eventsRecords());
    if (auto* links = world_.Find<engine::Links>()) records_.links.Pull(links->records());
    records_.log.Pull(logLines_);
    // Only the feed reads the runner's own lines, and it has them now.
    logLines_.Clear();
}

void ScriptRunner::Frame() {
    world_.RunFrame(kFrameSeconds);
    PullRecords();
}

void ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        // The game has ended, as the window would close: nothing more is played.
        if (world_.quitting()) {
            world_.log().Info("runner: the game quit before script line " + std::to_string(c.line));
            return;
        }
        Execute(c);
    }
}

bool ScriptRunner::Run(std::istream& in, std::string& error) {
    std::string line;
    std::optional<ScriptCommand> c;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        if (!ParseLine(line, lineNo, world_, c, error)) return false;
        // Lines without a command are passed over before the quit test, so comments at the end of
        // a script cause no message about an early quit.
        if (!c) continue;
        if (world_.quitting()) {
            world_.log().Info("runner: the game quit before script line " + std::to_string(c->line));
            // A game that has quit ends the script successfully, and the lines after this one are
            // neither parsed nor run.
            return true;
        }
        Execute(*c);
    }
    if (in.bad()) {
        error = "the script could not be read to its end";
        return false;
    }
    return true;
}

void ScriptRunner::Execute(const ScriptCommand& c) {
    if (c.definition && c.definition->run) c.definition->run(*this, c);
}

bool ScriptRunner::AimAtCell(float column, float row, int line) {
    engine::Camera* camera = engine::Camera::Main(world_);
    if (!camera) {
        world_.log().Error("script line " + std::to_string(line) + ": no main camera to aim with");
        return false;
    }
    // The cell is a point in the board's own space, so the grid's transform places it in the
    // world, or that of the object named Board if there is no grid. With neither, the cell's
    // numbers serve as world coordinates.
    engine::Vec3 worldPoint{column, row, 0};
    if (VLGrid* grid = VLGrid::Instance.get())
        worldPoint = grid->gameObject().TransformPoint({column, row, 0});
    else if (engine::GameObject* board = world_.FindObject("Board"))
        worldPoint = board->TransformPoint({column, row, 0});
    pointer_ = camera->WorldToScreenPoint(worldPoint).xy();
    return true;
}

void ScriptRunner::Tap(const std::string& name, int line) {
    engine::UI& ui = world_.Get<engine::UI>();
    engine::GameObject* control = ui.FindControl(name);
    // A missing control and a control without a rectangle are treated alike: an error line, no
    // press and no frame.
    const engine::UIRect* rect = control ? control->GetComponent<engine::UIRect>() : nullptr;
    if (!rect) {
        world_.log().Error("script line " + std::to_string(line) + ": no active control named " + name +
                           " to tap");
        return;
    }
    engine::Vec2 at = rect->rect().center();
    // The press lands where a player's finger would: on whatever lies on top there.
    if (engine::GameObject* top = ui.ControlAt(at); top != control)
        world_.log().Warning("script line " + std::to_string(line) + ": " + name + " is covered by " +
                             (top ? top->name() : std::string("nothing that takes presses")) +
                             "; the tap lands there");
    engine::Input& input = world_.Get<engine::Input>();
    // Press and release get a frame each, so the game sees the pointer down before it goes up.
    // Both use the centre found before the press, even if the control moves in between.
    input.PointerDown(at);
    Frame();
    input.PointerUp(at);
    Frame();
}

void ScriptRunner::Dump() {
    out_ << Snapshot() << '\n';
    // Flushed at once, so a program reading the output gets each snapshot while the game is still
    // running.
    out_.flush();
}

void ScriptRunner::Screenshot(const std::string& file, int line) {
    // The first test also guards the call, as calling an empty std::function throws. A failure is
    // counted and logged, but the script goes on.
    if (screenshotter_ && screenshotter_(file)) return;
    ++failedScreenshots_;
    world_.log().Error(
        "script line " + std::to_string(line) + ": " +
        (screenshotter_ ? "no screenshot written to " + file : "screenshots need the renderer"));
}

std::string ScriptRunner::Snapshot() {
    // Picks up what was recorded outside a frame, such as an error line logged by a command just
    // before a dump.
    PullRecords();
    nlohmann::ordered_json s = nlohmann::ordered_json::object();
    SnapshotContext context{world_, records_};
    // The object keeps its keys in the order they are added, so the order of the writers decides
    // the layout of the line.
    for (SnapshotWriter write : SnapshotWriters()) write(context, s);
    // An indent of -1 keeps everything on one line. Invalid UTF-8, which logged text may contain,
    // is replaced; by default the library would throw and the snapshot would be lost.
    return s.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Velloren
