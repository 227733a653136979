#include "app/ScriptRunner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "board/LevelFile.h"
#include "board/VLGameController.h"
#include "board/VLGrid.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Key.h"
#include "engine/Store.h"
#include "engine/World.h"
#include "flow/VLLevelManager.h"
#include "hazard/VLCharacter.h"
#include "hazard/VLWaterLevel.h"
#include "pieces/VLBlock.h"
#include "pieces/VLBlockGroup.h"

namespace Velloren {

namespace {

using nlohmann::ordered_json;

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i > start) out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<double> Number(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The colour index a group's blocks carry in their names ("Block3" is colour 3).
int ColorOf(const VLBlockGroup& g) {
    for (auto& b : g.blocks)
        if (b) {
            const std::string& name = b->gameObject().name();
            if (name.rfind("Block", 0) == 0)
                if (auto n = LevelFile::ParseInt(std::string_view(name).substr(5))) return *n;
            return -1;
        }
    return -1;
}

ordered_json GroupJson(const VLBlockGroup& g) {
    engine::Vec3 p = g.gameObject().localPosition();
    return ordered_json{{"x", p.x},
                        {"y", p.y},
                        {"row", g.rowIndex},
                        {"width", static_cast<int>(g.blocks.size())},
                        {"color", ColorOf(g)},
                        {"moving", g.isMoving},
                        {"marked", g.markedForRemove}};
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ScriptRunner::Parse(std::string_view text,
                                                              const engine::World& world,
                                                              std::string& error) {
    std::vector<ScriptCommand> out;
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;

        ScriptCommand c;
        c.line = lineNo;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        auto args = [&](size_t n) { return w.size() == n + 1; };
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            if (!args(1)) return fail("wait takes one number of seconds");
            auto s = Number(w[1]);
            if (!s || *s < 0) return fail("wait takes a number of seconds, 0 or more, not " + w[1]);
            c.kind = ScriptCommand::Kind::Wait;
            c.seconds = *s;
        } else if (cmd == "frames") {
            if (!args(1)) return fail("frames takes one whole number");
            auto n = LevelFile::ParseInt(w[1]);
            if (!n || *n < 0) return fail("frames takes a whole number, 0 or more, not " + w[1]);
            c.kind = ScriptCommand::Kind::Frames;
            c.count = *n;
        } else if (cmd == "press" || cmd == "move") {
            if (!args(2)) return fail(cmd + " takes a column and a row");
            auto col = Number(w[1]);
            auto row = Number(w[2]);
            if (!col || !row) return fail(cmd + " takes two numbers, not " + w[1] + " " + w[2]);
            c.kind = cmd == "press" ? ScriptCommand::Kind::Press : ScriptCommand::Kind::Move;
            c.column = static_cast<float>(*col);
            c.row = static_cast<float>(*row);
        } else if (cmd == "release") {
            if (!args(0)) return fail("release takes nothing");
            c.kind = ScriptCommand::Kind::Release;
        } else if (cmd == "key") {
            if (!args(1)) return fail("key takes one key name");
            auto key = engine::KeyFromName(w[1]);
            if (!key) return fail("unknown key " + w[1] + " (A, D, S, W, R, SPACE, ESCAPE)");
            c.kind = ScriptCommand::Kind::Key;
            c.key = *key;
        } else if (cmd == "set") {
            if (!args(2)) return fail("set takes a key and a whole number");
            auto v = LevelFile::ParseInt(w[2]);
            if (!v) return fail("set takes a 32-bit whole number, not " + w[2]);
            c.kind = ScriptCommand::Kind::Set;
            c.text = w[1];
            c.count = *v;
        } else if (cmd == "scene") {
            if (!args(1)) return fail("scene takes one scene name");
            if (!world.HasScene(w[1])) return fail("no scene named " + w[1]);
            c.kind = ScriptCommand::Kind::Scene;
            c.text = w[1];
        } else if (cmd == "screenshot") {
            if (!args(1)) return fail("screenshot takes one file name");
            c.kind = ScriptCommand::Kind::Screenshot;
            c.text = w[1];
        } else if (cmd == "dump") {
            if (!args(0)) return fail("dump takes nothing");
            c.kind = ScriptCommand::Kind::Dump;
        } else {
            return fail("unknown command " + cmd);
        }
        out.push_back(std::move(c));
    }
    return out;
}

ScriptRunner::ScriptRunner(engine::World& world, std::ostream& out) : world_(world), out_(out) {
    sink_ = world_.log().AddSink([this](const engine::LogLine& line) { pendingLog_.push_back(line); });
}

ScriptRunner::~ScriptRunner() { world_.log().RemoveSink(sink_); }

void ScriptRunner::Frame() { world_.RunFrame(kFrameSeconds); }

void ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) Execute(c);
}

bool ScriptRunner::ScreenPointOfCell(float column, float row, float& x, float& y) const {
    engine::Camera* camera = engine::Camera::Main(world_);
    if (!camera) return false;
    engine::Vec3 worldPoint{column, row, 0};
    if (VLGrid* grid = VLGrid::Instance.get())
        worldPoint = grid->gameObject().TransformPoint({column, row, 0});
    else if (engine::GameObject* board = world_.FindObject("Board"))
        worldPoint = board->TransformPoint({column, row, 0});
    engine::Vec3 s = camera->WorldToScreenPoint(worldPoint);
    x = s.x;
    y = s.y;
    return true;
}

void ScriptRunner::Execute(const ScriptCommand& c) {
    engine::Input& input = world_.Get<engine::Input>();
    switch (c.kind) {
        case ScriptCommand::Kind::Wait: {
            double end = world_.time().time + c.seconds;
            while (world_.time().time < end - 1e-6) Frame();
            break;
        }
        case ScriptCommand::Kind::Frames:
            for (int i = 0; i < c.count; ++i) Frame();
            break;
        case ScriptCommand::Kind::Press:
        case ScriptCommand::Kind::Move:
            if (!ScreenPointOfCell(c.column, c.row, pointerX_, pointerY_))
                world_.log().Error("script line " + std::to_string(c.line) + ": no main camera to aim with");
            if (c.kind == ScriptCommand::Kind::Press)
                input.PointerDown({pointerX_, pointerY_});
            else
                input.PointerMove({pointerX_, pointerY_});
            Frame();
            break;
        case ScriptCommand::Kind::Release:
            input.PointerUp({pointerX_, pointerY_});
            Frame();
            break;
        case ScriptCommand::Kind::Key:
            input.KeyDown(c.key);
            Frame();
            break;
        case ScriptCommand::Kind::Set:
            world_.store().SetInt(c.text, c.count);
            break;
        case ScriptCommand::Kind::Scene:
            world_.LoadScene(c.text);
            Frame();
            break;
        case ScriptCommand::Kind::Screenshot:
            if (!screenshotter_)
                world_.log().Error("script line " + std::to_string(c.line) +
                                   ": screenshots need the renderer");
            else if (!screenshotter_(c.text))
                world_.log().Error("script line " + std::to_string(c.line) + ": no screenshot written to " +
                                   c.text);
            break;
        case ScriptCommand::Kind::Dump:
            out_ << Snapshot() << '\n';
            out_.flush();
            break;
    }
}

std::string ScriptRunner::Snapshot() {
    ordered_json s;
    s["t"] = world_.time().time;
    s["frame"] = world_.time().frameCount;
    s["scene"] = world_.activeSceneName();
    VLLevelManager* level = VLLevelManager::Instance.get();
    VLGameController* controller = VLGameController::Instance.get();
    s["level"] = level ? ordered_json(level->level) : ordered_json(nullptr);
    s["levelIndex"] = level ? ordered_json(level->levelIndex) : ordered_json(nullptr);
    s["running"] = level && level->isGameRunning;
    s["won"] = controller && controller->gameIsWon;
    s["resolving"] = controller && controller->finishingAMove;
    s["performedAMove"] = controller && controller->performedAMove;
    s["selected"] = controller && controller->_selectedBlockGroup
                        ? GroupJson(*controller->_selectedBlockGroup)
                        : ordered_json(nullptr);
    ordered_json rows = ordered_json::array();
    if (VLGrid* grid = VLGrid::Instance.get())
        for (auto& row : grid->rows) {
            ordered_json r = ordered_json::array();
            for (auto& g : row.blockGroups)
                if (g) r.push_back(GroupJson(*g));
            rows.push_back(std::move(r));
        }
    s["rows"] = std::move(rows);
    s["streak"] = level ? ordered_json(level->streak) : ordered_json(nullptr);
    s["progress"] = level ? ordered_json{{"value", level->progressValue},
                                         {"target", level->progressTargetValue},
                                         {"max", level->progressValueMax}}
                          : ordered_json(nullptr);
    if (VLWaterLevel* water = VLWaterLevel::Instance.get()) {
        engine::GameObject* blocker = water->waterBlocker.get();
        s["water"] = {
            {"surface", water->gameObject().position().y},
            {"target", water->waterLevel},
            {"blocker", blocker && blocker->activeInHierarchy() ? ordered_json(blocker->position().y)
                                                                : ordered_json(nullptr)}};
    } else {
        s["water"] = nullptr;
    }
    ordered_json characters = ordered_json::array();
    for (VLCharacter* c : world_.FindComponents<VLCharacter>()) {
        int face = c->FaceIndex();
        characters.push_back(
            {{"health", c->health},
             {"healthMax", c->healthMax},
             {"underwater", c->isUnderwater},
             {"dead", !c->enabled()},
             {"face", face >= 0 ? ordered_json(face) : ordered_json(face == -2 ? "dead" : "fall")}});
    }
    s["characters"] = std::move(characters);
    auto shown = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeInHierarchy(); };
    s["screens"] = {{"win", level && shown(level->winCanvas)}, {"lose", level && shown(level->loseCanvas)}};
    ordered_json store = ordered_json::object();
    for (auto& [k, v] : world_.store().Entries()) store[k] = v;
    s["store"] = std::move(store);
    ordered_json log = ordered_json::array();
    for (auto& l : pendingLog_) log.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    pendingLog_.clear();
    s["log"] = std::move(log);
    return s.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace Velloren
