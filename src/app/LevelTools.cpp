/*
 * Three command-line commands work on level files: one solves a board, one checks the shipped set,
 * one builds a new board. `Commands()` is the single table behind dispatch, help and the test for
 * whether a line is a level command. For a run, `LevelTools::Run` binds the chosen command's
 * options to a fresh `Line`, reads and applies them, then hands over the filled `Line`. Solving
 * and checking both go through `Load`, which turns a file into a model. Results go to `out` and
 * everything else to `err`; exit code 2 means a mistake in the line, 1 a failed task.
 */
#include "app/LevelTools.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <regex>
#include <span>
#include <sstream>

#include "app/GameSetup.h"
#include "app/OptionTable.h"
#include "app/SolutionScript.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "solver/Generator.h"
#include "solver/LevelCheck.h"
#include "solver/MoveRules.h"
#include "solver/Solver.h"

namespace Velloren {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// A level file read as the game reads it, and its model.
struct Level {
    std::string path;
    int index = -1;  // from its name LevelN.json, -1 otherwise
    solver::Board board;
    // Entries the game would skip, each with why.
    std::vector<std::string> skipped;
    // The curve plans it as a rest: `"rest":true` beside its Items (the game reads only Items).
    bool rest = false;
};

// Takes the text only if all of it is one number that fits an int: "12" gives 12, while "12a", an
// empty text and 99999999999 give nothing.
std::optional<int> Whole(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The whole name must match, so Level12.json gives 12 and Level12.json.bak gives -1. A number too
// large for an int also gives -1, through `Whole`.
int IndexFromName(const fs::path& path) {
    static const std::regex kName("Level([0-9]+)\\.json");
    std::smatch m;
    std::string name = path.filename().string();
    if (!std::regex_match(name, m, kName)) return -1;
    return Whole(m[1].str()).value_or(-1);
}

std::string LevelPath(const std::string& assets, int index) {
    return (fs::path(assets) / "LevelsData" / ("Level" + std::to_string(index) + ".json")).string();
}

// False, with `why`, when the file is missing, is no level file, or is one the model cannot
// play.
bool Load(const std::string& path, Level& out, std::string& why) {
    auto text = engine::Files::ReadText(path);
    if (!text) {
        why = "cannot read " + path;
        return false;
    }
    // A private log, captured, so that the reader's complaints become data for the caller instead
    // of lines on the terminal.
    engine::Log log;
    log.SetEchoToStderr(false);
    engine::LogCapture capture(log);
    auto file = LevelFile::Read(*text, path, log);
    // Only error lines are kept. `Solve` prints them and goes on, while `CheckLevels` fails the
    // level on the first. They are appended, so `out` must come in fresh.
    for (const auto& line : capture.lines())
        if (line.level == engine::LogLevel::Error) out.skipped.push_back(line.text);
    if (!file) {
        why = out.skipped.empty() ? path + " is no level file" : out.skipped.front();
        return false;
    }
    std::string modelWhy;
    if (!BoardModel::FromLevelFile(*file, out.board, modelWhy)) {
        why = path + ": " + modelWhy;
        return false;
    }
    // The water's parameters are worked out from the row count alone, so a height they do not
    // support is refused here, before a search is started.
    if (!solver::Water::Supports(solver::Water::GameParams(file->rowCount), file->rowCount, modelWhy)) {
        why = path + ": " + modelWhy;
        return false;
    }
    out.path = path;
    out.index = IndexFromName(path);
    // Parsed a second time because the game's reader takes only Items. With exceptions off, bad
    // JSON gives a value that is no object, and `rest` is false. The tests run left to right:
    // without the type test, `get<bool>` would throw on a value such as "rest":1.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    out.rest =
        json.is_object() && json.contains("rest") && json["rest"].is_boolean() && json["rest"].get<bool>();
    return true;
}

ordered_json MoveJson(const solver::Move& m) { return {{"row", m.row}, {"from", m.from}, {"to", m.to}}; }

// What a level command's line sets; each command's options set their part of it.
struct Line {
    // -1 stands for not given; the option itself takes 0 and up.
    int level = -1;
    std::optional<std::string> assets;
    std::optional<std::string> script;
    std::optional<std::string> solutions;
    solver::SolveLimits limits;
    // -1 stands for not given, which `Generate` refuses.
    int seed = -1;
    solver::GeneratorOptions generator;
    bool rest = false;
};

// The option writes into `line` when the table is applied, so `line` must outlive the table and
// stay where it is; this holds for the other option builders too.
OptionTable::Option Assets(Line& line) {
    return {.name = "--assets",
            .argument = "DIR",
            .help = "asset root whose LevelsData/ holds the level files",
            .action = OptionTable::Text(line.assets)};
}

// The default in the help is read from a fresh `SolveLimits`, so the text follows a change there.
// The lower bound of 1 keeps the cast to size_t from wrapping a negative number.
OptionTable::Option MaxStates(Line& line) {
    auto take = [&line](int n) { line.limits.maxStates = static_cast<size_t>(n); };
    return {.name = "--max-states",
            .argument = "N",
            .help = "a search gives up after N states (default " +
                    std::to_string(solver::SolveLimits{}.maxStates) + ")",
            .action = OptionTable::Whole<int>(1, std::numeric_limits<int>::max(), take)};
}

std::string AssetRoot(const Line& line) { return line.assets.value_or(GameSetup::DefaultAssetRoot()); }

// Names the asset root only if the line did; without it the replay finds the default root itself.
std::string ReplayCommand(const Line& line, const std::string& script) {
    std::string command = "velloren --headless";
    if (line.assets) command += " --assets " + *line.assets;
    return command + " --script " + script;
}

bool WriteText(const std::string& path, const std::string& text, std::ostream& err) {
    std::string why = engine::Files::WriteTextAtomic(path, text);
    if (why.empty()) return true;
    err << "velloren: cannot write " << path << ": " << why << "\n";
    return false;
}

OptionTable SolveOptions(Line& line) {
    return OptionTable({
        {.name = "--level",
         .argument = "N",
         .help = "the level file N under the asset root, in place of FILE",
         .action = OptionTable::Whole(line.level, 0, LevelFile::kMaxIndex),
         .required = true},
        Assets(line),
        {.name = "--script",
         .argument = "OUT",
         .help = "write a runner script that plays the solution and wins",
         .action = OptionTable::Text(line.script)},
        MaxStates(line),
    });
}

// Prints the verdict as one line of JSON and returns 0 even for a board that cannot be won, unless
// a script was asked for: then a missing win, or a script that cannot be written, gives 1.
int Solve(const Line& line, const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    const int index = line.level;
    // Exactly one source is allowed. The equality catches neither and both; the last test catches
    // `--level 4` with two files, where the count is not 1 and the equality is false.
    if ((index >= 0) == (files.size() == 1) || files.size() > 1) {
        err << "velloren: solve takes a level file or --level N\n";
        return 2;
    }
    std::string path = index >= 0 ? LevelPath(AssetRoot(line), index) : files[0];
    Level level;
    std::string why;
    if (!Load(path, level, why)) {
        err << "velloren: " << why << "\n";
        return 1;
    }
    for (const auto& s : level.skipped) err << "velloren: " << s << "\n";
    if (index >= 0) level.index = index;
    solver::Water water = BoardModel::WaterAtLevelStart(level.board);
    // A tool run waits for its verdict: past the quick search's storage, the slower one.
    solver::SolveLimits limits = line.limits;
    limits.foldPastBound = true;
    solver::SolveResult r = solver::Solver::Solve(level.board, water, 0, limits);
    // A quick player wins whatever a patient one wins, in as many moves or fewer.
    solver::SolveResult quick =
        solver::Solver::SolveFor(solver::Player::Quick, level.board, water, 0, line.limits, false, &r);
    ordered_json solution = ordered_json::array();
    for (const auto& m : r.solution) solution.push_back(MoveJson(m));
    // `r` and `quick` ran under different limits, since only `r` folds past the bound, so each has
    // its own flag for giving up. `movesQuick` is -1 after giving up, so that an unfinished search
    // is not read as a count.
    ordered_json j{{"solvable", r.solvable},
                   {"moves", r.moves},
                   {"movesQuick", quick.gaveUp ? -1 : quick.moves},
                   {"allowance", r.allowance},
                   {"states", r.states},
                   {"solution", solution},
                   {"gaveUp", r.gaveUp},
                   {"gaveUpQuick", quick.gaveUp}};
    out << j.dump() << "\n";
    if (!line.script) return 0;
    const std::string& script = *line.script;
    if (!r.solvable) {
        err << "velloren: no winning line, so no script written to " << script << "\n";
        return 1;
    }
    // A level file named as a file is replayed from the asset root it lies in: the script's
    // `level N` reads file N there, not the shipped one.
    Line replay = line;
    // For `maps/LevelsData/Level4.json` the asset root becomes `maps`; for
    // `LevelsData/Level4.json` the folder above is empty and "." stands for it. In a folder of
    // another name no asset root would lead back to the file, so the number is dropped to -1
    // rather than have the script load a different file 4.
    if (index < 0 && level.index >= 0) {
        fs::path folder = fs::path(path).parent_path();
        if (folder.filename() == "LevelsData")
            replay.assets = folder.parent_path().empty() ? std::string(".") : folder.parent_path().string();
        else
            level.index = -1;
    }
    std::string text = SolutionScript::Win({level.index, level.board, water, path}, r.solution,
                                           ReplayCommand(replay, script));
    return WriteText(script, text, err) ? 0 : 1;
}

// A shipped level's row of the table and whether it passes.
struct Checked {
    std::string file;
    int index = -1;
    // Empty means the level passes; otherwise it holds the first rule the level broke.
    std::string problem;
    Level level;
    // Empty when the level was not analysed: missing, not loadable, with skipped entries, too tall
    // or unsettled. Its cells are then dashes.
    std::optional<solver::LevelReport> report;
};

// Tells what the obvious first move costs against the shortest win: where that takes 7 moves, an
// obvious move that leads to a win in 9 gives "+2". A negative `obviousMoves` stands for no win
// and must be tested before the subtraction.
std::string ObviousCell(const solver::LevelReport& r) {
    if (!r.obvious) return "-";
    std::string what = solver::LevelCheck::Describe(*r.obvious);
    if (r.obviousMoves < 0) return what + " loses";
    if (r.ObviousIsBest()) return what + " best";
    return what + " +" + std::to_string(r.obviousMoves - r.solve.moves);
}

OptionTable CheckLevelsOptions(Line& line) {
    return OptionTable({
        Assets(line),
        {.name = "--solutions",
         .argument = "DIR",
         .help = "write LevelN.win and LevelN.drown scripts for the levels that pass",
         .action = OptionTable::Text(line.solutions)},
        MaxStates(line),
    });
}

int CheckLevels(const Line& line, const std::vector<std::string>&, std::ostream& out, std::ostream& err) {
    const solver::SolveLimits& limits = line.limits;
    std::string why;
    std::string folder = (fs::path(AssetRoot(line)) / "LevelsData").string();
    std::error_code ec;
    // Ordered by number, so file 10 follows file 9, as it would not by name; the directory itself
    // is read in no fixed order.
    std::map<int, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        int index = IndexFromName(entry.path());
        if (index >= 0) files[index] = entry.path().string();
    }
    if (ec || files.empty()) {
        err << "velloren: no level files in " << folder << "\n";
        return 1;
    }
    std::vector<Checked> rows;
    int expected = 0;
    for (const auto& [index, path] : files) {
        // Play goes through the files in order; a missing one falls back to file 3.
        for (; expected < index; ++expected) {
            // With files 0, 1 and 3, a row for 2 is added before that of 3. Every gap is filled
            // from 0 up, so `rows[i]` is the level with index i, and the curve check below relies
            // on it.
            Checked missing;
            missing.file = "Level" + std::to_string(expected) + ".json";
            missing.index = expected;
            missing.problem = "missing: play would fall back to file 3 here";
            rows.push_back(std::move(missing));
        }
        ++expected;
        Checked c;
        c.file = fs::path(path).filename().string();
        c.index = index;
        // The tests stop at the first that fails, so the searches run only on a board that loaded
        // whole, fits the scene and is settled.
        if (!Load(path, c.level, why)) {
            c.problem = why;
        } else if (!c.level.skipped.empty()) {
            c.problem = c.level.skipped.front();
        } else if (c.level.board.RowCount() > LevelTools::kMaxShippedRows) {
            c.problem = std::to_string(c.level.board.RowCount()) + " rows; the scene shows " +
                        std::to_string(LevelTools::kMaxShippedRows);
        } else if (!solver::MoveRules::Settled(c.level.board)) {
            c.problem = solver::LevelCheck::kNotSettled;
        } else {
            solver::Water water = BoardModel::WaterAtLevelStart(c.level.board);
            c.report = solver::LevelCheck::Analyse(c.level.board, water, limits);
            const solver::LevelReport& r = *c.report;
            // Giving up comes first, as an unfinished search proves neither of the next two.
            // Indexes count from 0, so the last test starts with the level shown as
            // `kGentleLevels` + 1.
            if (r.gaveUp)
                c.problem = "gave up: a search met more than " + std::to_string(limits.maxStates) + " states";
            else if (!r.solve.solvable)
                c.problem = "cannot be won in time";
            else if (r.drownLine.empty())
                c.problem = "cannot be lost by needless moves";
            else if (index >= LevelTools::kGentleLevels && r.ObviousIsBest())
                c.problem = "won by its obvious move";
        }
        rows.push_back(std::move(c));
    }

    // The curve climbs: a level is no easier than the one ten before it, unless it is a rest.
    for (size_t i = 0; i < rows.size(); ++i) {
        Checked& c = rows[i];
        // A level that already failed keeps its first problem. The test on `i` also keeps the
        // unsigned subtraction below from wrapping for the first rows.
        if (!c.problem.empty() || !c.report || c.level.rest || i < LevelTools::kCurveStep) continue;
        const Checked& before = rows[i - LevelTools::kCurveStep];
        // Only the report matters here: a level that failed a rule after its analysis still sets
        // the bar, and so does a rest.
        if (!before.report) continue;
        double now = c.report->Difficulty(), then = before.report->Difficulty();
        // Equal scores pass. The full values are compared, and rounded to one decimal only for the
        // message.
        if (now < then) {
            std::ostringstream why;
            why << std::fixed << std::setprecision(1) << "easier than level " << (before.index + 1) << " ("
                << now << " against " << then << ") and not marked a rest";
            c.problem = why.str();
        }
    }

    // The widths are repeated in the header, the measured row and the dashed row, so a column must
    // change in all three. `setw` holds for one item, while `left` and `right` last until changed.
    out << std::left << std::setw(6) << "level" << std::setw(13) << "file" << std::right << std::setw(5)
        << "rows" << std::setw(7) << "blocks" << std::setw(6) << "moves" << std::setw(6) << "allow"
        << std::setw(6) << "slack" << std::setw(6) << "setup" << std::setw(9) << "states" << std::setw(7)
        << "first" << std::setw(6) << "wins" << std::setw(9) << "tempting"
        << "  " << std::left << std::setw(14) << "obvious" << std::right << std::setw(6) << "drown"
        << std::setw(7) << "score" << std::setw(5) << "rest"
        << "  result\n";
    int failures = 0;
    for (const Checked& c : rows) {
        out << std::left << std::setw(6) << (c.index + 1) << std::setw(13) << c.file << std::right;
        if (c.report) {
            const solver::LevelReport& r = *c.report;
            out << std::setw(5) << c.level.board.RowCount() << std::setw(7) << c.level.board.Blocks()
                << std::setw(6) << r.solve.moves << std::setw(6) << r.solve.allowance << std::setw(6)
                << r.slack << std::setw(6) << r.setups << std::setw(9) << r.solve.states << std::setw(7)
                << r.firstMoves << std::setw(6) << r.winningFirstMoves << std::setw(9) << r.tempting << "  "
                << std::left << std::setw(14) << ObviousCell(r) << std::right << std::setw(6)
                << (r.drownLine.empty() ? std::string("-") : std::to_string(r.drownLine.size()))
                << std::setw(7) << std::fixed << std::setprecision(1) << r.Difficulty() << std::setw(5)
                << (c.level.rest ? "rest" : "");
        } else {
            // Without a report there are no measures; the dashes keep the result column in line.
            out << std::setw(5) << "-" << std::setw(7) << "-" << std::setw(6) << "-" << std::setw(6) << "-"
                << std::setw(6) << "-" << std::setw(6) << "-" << std::setw(9) << "-" << std::setw(7) << "-"
                << std::setw(6) << "-" << std::setw(9) << "-"
                << "  " << std::left << std::setw(14) << "-" << std::right << std::setw(6) << "-"
                << std::setw(7) << "-" << std::setw(5) << "";
        }
        out << "  " << (c.problem.empty() ? "ok" : "FAIL: " + c.problem) << "\n";
        if (!c.problem.empty()) ++failures;
    }
    // The score is worded by hand here while `Difficulty()` computes it, so the two must change
    // together. As worded, 8 moves, allow 10, slack 6, 3 setups, half the first moves losing and 2
    // tempting ones give 8 + 6 + 3 + 3 + 1 = 21.
    out << "\nmoves: the fewest moves that win before a character drowns, for a player who waits for the "
           "water to stop after every move; allow: the moves that clear nothing the water allows from the "
           "start (the rules give every board the same); slack: the fewest such moves it still allows at "
           "any point of the shortest win before its last move, where the water runs tightest; setup: moves "
           "of the shortest win that clear nothing; first: distinct first moves; wins: first moves after "
           "which the level can still be won in time; tempting: first moves that clear a row at once but "
           "leave a level that can no longer be won; obvious: of the first moves that clear the most rows "
           "at once, the first in reading order (top row first, then leftmost group, then the nearer "
           "target), with what it costs (best: it starts a shortest win; +N: N moves more; loses); from "
           "level "
        << (LevelTools::kGentleLevels + 1)
        << " on it must not be best; drown: needless moves (none clears a row) that drown a character; "
           "score: moves + 1.5 x (allow - slack) + setup + 6 x the share of first moves that lose + 0.5 x "
           "tempting; a level must score no less than the level "
        << LevelTools::kCurveStep
        << " before it unless it is a rest (\"rest\":true in its file, beside Items).\n";
    // Rows for missing files count in the total: files 0, 1 and 3, all good, give "3 of 4 levels
    // pass" and exit code 1.
    out << rows.size() - static_cast<size_t>(failures) << " of " << rows.size() << " levels pass\n";

    // Comes after the curve check, so that a level failing it gets no scripts.
    if (line.solutions) {
        fs::path dir = *line.solutions;
        // A folder that cannot be made is reported by the first `WriteText` into it.
        fs::create_directories(dir, ec);
        for (const Checked& c : rows) {
            if (!c.report || !c.problem.empty()) continue;
            std::string stem = "Level" + std::to_string(c.index);
            std::string win = (dir / (stem + ".win")).string();
            std::string drown = (dir / (stem + ".drown")).string();
            SolutionScript::Level level{c.index, c.level.board, BoardModel::WaterAtLevelStart(c.level.board),
                                        c.file};
            if (!WriteText(win,
                           SolutionScript::Win(level, c.report->solve.solution, ReplayCommand(line, win)),
                           err) ||
                !WriteText(drown,
                           SolutionScript::Drown(level, c.report->drownLine, ReplayCommand(line, drown)),
                           err))
                return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}

// `--rows 1` is inside the accepted range so that `Generate` can explain why no such level exists.
OptionTable GenerateOptions(Line& line) {
    return OptionTable({
        {.name = "--seed",
         .argument = "S",
         .help = "seed of the search for a level",
         .action = OptionTable::Whole(line.seed, 0, std::numeric_limits<int>::max()),
         .required = true},
        {.name = "--rows",
         .argument = "R",
         .help = "rows of the board (default " + std::to_string(solver::GeneratorOptions{}.rows) + ")",
         .action = OptionTable::Whole(line.generator.rows, 1, LevelTools::kMaxShippedRows)},
        {.name = "--moves",
         .argument = "M",
         .help =
             "moves of its shortest win (default " + std::to_string(solver::GeneratorOptions{}.moves) + ")",
         .action = OptionTable::Whole(line.generator.moves, 1, 30)},
        {.name = "--tries",
         .argument = "N",
         .help = "designs the solver checks before it gives up (default " +
                 std::to_string(solver::GeneratorOptions{}.tries) + ")",
         .action = OptionTable::Whole(line.generator.tries, 1, 100000)},
        {.name = "--rest",
         .help = "mark the level as a rest the curve plans (check-levels then lets it be easier)",
         .action = OptionTable::Switch(line.rest)},
    });
}

int Generate(const Line& line, const std::vector<std::string>&, std::ostream& out, std::ostream& err) {
    if (line.seed < 0) {
        err << "velloren: generate needs --seed S\n";
        return 2;
    }
    solver::GeneratorOptions o = line.generator;
    o.seed = static_cast<uint32_t>(line.seed);
    // This bound and the next are tested before the search, which would otherwise spend its tries
    // on a level that cannot exist.
    if (o.rows < 2) {
        err << "velloren: no level of 1 row can exist: a row that is not full never fills, as nothing comes "
               "up into it\n";
        return 1;
    }
    if (int most = solver::Generator::MostMoves(o.rows); o.moves > most) {
        err << "velloren: no level of " << o.rows << " rows can need " << o.moves
            << " moves: every move but the last raises the water a row, and before the last move the board "
               "still holds two rows, so the water drowns every board of that height still standing after "
            << most << " moves\n";
        return 1;
    }
    // Progress goes to `err`, so that `out` holds nothing but the level file and can be redirected
    // into one. The flush shows each message while the search still runs.
    o.progress = [&](const std::string& told) {
        err << "velloren: generate: " << told << "\n";
        err.flush();
    };
    auto board = solver::Generator::Generate(o);
    if (!board) {
        err << "velloren: no level of " << o.rows << " rows needing exactly " << o.moves
            << " moves found from seed " << o.seed << "; try another seed or fewer moves\n";
        return 1;
    }
    out << solver::Generator::LevelText(*board, line.rest) << "\n";
    return 0;
}

// A level command: its name, what it takes and how it runs.
struct Command {
    std::string name;
    // What its synopsis shows before the options.
    std::string head;
    // The lines of help under its synopsis.
    std::string about;
    // Builds a table tied to the given `Line`; `Run` makes one to fill in values, `HelpText` makes
    // them only for their texts.
    OptionTable (*options)(Line& line);
    // Whether it takes options alone, and no word besides.
    bool optionsOnly;
    // Runs it, with the words of its line that name no option.
    int (*run)(const Line& line, const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
};

std::vector<Command> Commands() {
    return {
        {"solve", "FILE|",
         "prints "
         "{\"solvable\",\"moves\",\"allowance\",\"states\",\"solution\":[{\"row\",\"from\",\"to\"}],"
         "\"gaveUp\"}\n"
         "for a player who waits for the water to stop after every move",
         SolveOptions, false, Solve},
        {"check-levels", "",
         "checks every level file (readable, settled, winnable in time, losable by needless moves,\n"
         "not won by its obvious move after level 10, no easier than the level ten before unless it\n"
         "is a rest), prints a table with each level's measures and score, exits 1 on any failure",
         CheckLevelsOptions, true, CheckLevels},
        {"generate", "",
         "prints a new level file, built backwards from its win and proven by the solver, whose\n"
         "shortest win takes exactly M moves",
         GenerateOptions, true, Generate},
    };
}

}  // namespace

bool LevelTools::Handles(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    for (const Command& command : Commands())
        if (command.name == args[0]) return true;
    return false;
}

// Needs at least one word, since `args[0]` is read at once; call `Handles` first. A name that
// `Handles` would refuse gives 2 without a message.
int LevelTools::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    for (const Command& command : Commands()) {
        if (command.name != args[0]) continue;
        Line line;
        // Bound to `line` by reference: `Apply` fills `line` through it, so `line` is declared
        // first.
        const OptionTable options = command.options(line);
        // Mistakes in the line itself are told before those of any value, naming the command.
        std::string why;
        auto given = options.Read(std::span(args).subspan(1), why);
        if (!given) {
            err << "velloren: " << command.name << ": " << why << "\n";
            return 2;
        }
        if (command.optionsOnly && !given->words.empty()) {
            err << "velloren: " << command.name << " takes only options\n";
            return 2;
        }
        if (!options.Apply(*given, why)) {
            err << "velloren: " << why << "\n";
            return 2;
        }
        return command.run(line, given->words, out, err);
    }
    return 2;
}

std::string LevelTools::HelpText() {
    std::string out = "Level tools:\n";
    for (const Command& command : Commands()) {
        // A throwaway `Line`: the tables need one to bind to, though nothing is applied.
        Line unused;
        out += "  velloren " + command.name + " " + command.head + command.options(unused).Synopsis() + "\n";
        // Split so that each line gets the same indent of six that the option help is given.
        std::istringstream about(command.about);
        for (std::string line; std::getline(about, line);) out += "      " + line + "\n";
        out += command.options(unused).Help(6);
    }
    return out;
}

}  // namespace Velloren
