#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "editor/EditorBlock.h"
#include "editor/EditorBoard.h"
#include "editor/EditorController.h"
#include "editor/EditorGroup.h"
#include "editor/EditorParams.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/UIRect.h"
#include "game/board/BoardModel.h"
#include "game/board/LevelFile.h"
#include "game/pieces/VLBlock.h"
#include "game/shell/OnBoardingManager.h"
#include "game/themes/VLThemeManager.h"
#include "rules/HazardLayout.h"
#include "solver/LevelCheck.h"
#include "solver/Solver.h"
#include "support/ChildProcess.h"

using Velloren::EditorBlock;
using Velloren::EditorController;
using Velloren::EditorGroup;
using Velloren::EditorParams;
using Velloren::VLBlockGroup;

namespace {

// The worked example of the level format: five groups on three rows.
const char* kExample = R"({"Items":["0+3+0+1","5+3+0+1","2+4+1+0","0+2+2+2","4+4+2+0","3"]})";

// A level that check-levels passes as far as it is settled and winnable in time.
const char* kSettled = R"({"Items":["0+3+0+1","5+3+0+1","1+4+1+0","0+2+2+2","3+4+2+0","3"]})";

class Editor : public gametest::GameTest {
protected:
    Editor() { scene = "LevelEditor"; }

    EditorController& editor() { return *EditorController::_instance; }
    // Lays out a blank board from the panel and waits for it to appear.
    void Create(int rows, int level) {
        Play("type RowsInput " + std::to_string(rows) + "\ntype LevelInput " + std::to_string(level) +
             "\ntap CreateButton\nwait 2");
    }
    void Open(int level) { Play("type LevelInput " + std::to_string(level) + "\ntap OpenButton\nwait 2"); }
    // The pointer goes down on the first cell, across the others, and up.
    void Sweep(int row, std::vector<int> columns) {
        std::string s = "press " + std::to_string(columns[0]) + " " + std::to_string(row) + "\n";
        for (size_t i = 1; i < columns.size(); ++i)
            s += "move " + std::to_string(columns[i]) + " " + std::to_string(row) + "\n";
        Play(s + "release");
    }
    void Click(int column, int row) {
        Play("press " + std::to_string(column) + " " + std::to_string(row) + "\nrelease");
    }
    // Export, answering yes to whatever it asks (an unproven level, a file written over).
    void ExportAnyway() {
        Play("tap ExportButton");
        for (int asked = 0; asked < 2; ++asked)
            for (const char* yes : {"ExportAnywayButton", "OverwriteButton"})
                if (Shown(yes) && Shown("ConfirmPanel")) Play(std::string("tap ") + yes);
    }
    std::string Exported(int level) {
        return testsupport::ReadFile(root / "assets" / "LevelsData" /
                                     ("Level" + std::to_string(level) + ".json"));
    }
    std::vector<std::string> Items(const std::string& text) {
        return nlohmann::json::parse(text)["Items"].get<std::vector<std::string>>();
    }
    bool OutlineShown(VLBlockGroup& g) { return g.blockOutline && g.blockOutline->enabled(); }
    bool Shown(const char* object) {
        engine::GameObject* o = world->FindObject(object, true);
        return o && o->activeInHierarchy();
    }
};

}  // namespace

TEST_F(Editor, CreateLaysOutAnEightColumnBoardOneColourARowAndRefusesBadInput) {
    Start();
    // Bad inputs build nothing and keep the panel open, with a line that says why.
    for (auto [rows, level] : std::vector<std::pair<const char*, const char*>>{{"abc", "7"},
                                                                               {"5", ""},
                                                                               {"5", "-1"},
                                                                               {"1001", "7"},
                                                                               {"17", "7"},
                                                                               {"0", "7"},
                                                                               {"-1", "7"},
                                                                               {"5", "2147483647"},
                                                                               {"99999999999", "7"}}) {
        capture->Clear();
        Play(std::string("type RowsInput ") + rows + "\ntype LevelInput " + level + "\ntap CreateButton");
        EXPECT_TRUE(grid().rows.empty()) << rows << " / " << level;
        EXPECT_TRUE(Shown("EditorPanel"));
        EXPECT_TRUE(LoggedError()) << rows << " / " << level;
        // The status line says what range the field takes.
        EXPECT_NE(editor().statusText->text.find("is not a whole number from "), std::string::npos)
            << editor().statusText->text;
    }

    Play("type RowsInput 5\ntype ColsInput 12\ntype LevelInput 7\ntap CreateButton\nwait 2");
    ASSERT_EQ(grid().rows.size(), 5u);
    for (int r = 0; r < 5; ++r) {
        ASSERT_EQ(grid().rows[r].blockGroups.size(), 8u);
        for (int c = 0; c < 8; ++c) {
            VLBlockGroup* g = GroupAt(r, c);
            ASSERT_TRUE(g);
            EXPECT_EQ(g->blocks.size(), 1u);
            EXPECT_TRUE(EditorGroup::Of(*g));
            // Each row its colour, drawn as the game draws the colour it is exported with.
            EXPECT_EQ(g->colorIndex, r);
            EXPECT_EQ(EditorGroup::Of(*g)->fileColor, r);
        }
    }
    EXPECT_EQ(editor().rowsCount, 5);
    EXPECT_EQ(editor().colsCount, 8);
    EXPECT_EQ(editor().level, 7);
    EXPECT_FALSE(Shown("EditorPanel"));
    EXPECT_TRUE(Shown("EditorToolbar"));
}

TEST_F(Editor, ASweepMergesCellsOfARowAnchoredAtTheirLeftmostCell) {
    // Either way across, and with a cell the pointer jumped over, the same group results.
    for (std::vector<int> columns : {std::vector<int>{2, 3, 4}, {4, 3, 2}, {2, 4}}) {
        Start();
        Create(3, 7);
        Sweep(1, columns);
        VLBlockGroup* g = GroupAt(1, 2);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->blocks.size(), 3u);
        EXPECT_EQ(g->blockSkin->size, (engine::Vec2{3, 1}));
        EXPECT_EQ(g->blockOutline->size, (engine::Vec2{3, 1}));
        EXPECT_FLOAT_EQ(g->blockSkin->gameObject().localPosition().x, -0.5f);
        EXPECT_FALSE(OutlineShown(*g));
        EXPECT_FALSE(GroupAt(1, 3));
        EXPECT_FALSE(GroupAt(1, 4));
        EXPECT_EQ(LiveGroups(), 22);
        EXPECT_EQ(editor().sweep.currentRow, -1);
        EXPECT_TRUE(editor().sweep.currentBlockGroups.empty());
        ExportAnyway();
        std::vector<std::string> items = Items(Exported(7));
        EXPECT_EQ(std::count(items.begin(), items.end(), "2+3+1+1"), 1) << Exported(7);
    }
    EXPECT_EQ(LogCount("currentBlockGroups.Count 2"), 1);
    EXPECT_EQ(LogCount("currentBlockGroups[0].blocks.Count 1"), 1);
}

TEST_F(Editor, ASweepStaysInItsRowAndRefusesARunWithAHole) {
    Start();
    Create(4, 7);
    Play("press 2 2\nmove 3 2\nmove 4 2\nmove 4 3");
    ASSERT_EQ(editor().sweep.currentBlockGroups.size(), 3u);
    for (int c = 2; c <= 4; ++c) {
        EXPECT_TRUE(OutlineShown(*GroupAt(2, c)));
        EXPECT_EQ(GroupAt(2, c)->blockOutline->color, EditorController::kSweepOutline);
    }
    EXPECT_FALSE(OutlineShown(*GroupAt(3, 4)));
    Play("release");
    EXPECT_EQ(GroupAt(2, 2)->blocks.size(), 3u);
    EXPECT_EQ(GroupAt(3, 4)->blocks.size(), 1u);

    // Across the merged group from column 1 to 5: the merged group cannot join.
    capture->Clear();
    Sweep(2, {1, 2, 3, 4, 5});
    EXPECT_TRUE(LoggedError());
    EXPECT_EQ(GroupAt(2, 1)->blocks.size(), 1u);
    EXPECT_EQ(GroupAt(2, 5)->blocks.size(), 1u);
    EXPECT_EQ(GroupAt(2, 2)->blocks.size(), 3u);
}

TEST_F(Editor, PressingAndReleasingOneCellMergesNothingAndPicksIt) {
    Start();
    Create(3, 7);
    ExportAnyway();
    std::string before = Exported(7);
    Click(5, 1);
    VLBlockGroup* cell = GroupAt(1, 5);
    ASSERT_TRUE(cell);
    EXPECT_EQ(editor().levelExport.ExportText(), before);
    EXPECT_FALSE(EditorBlock::Selected(*cell->blocks[0]));
    EXPECT_TRUE(editor().sweep.currentBlockGroups.empty());
    EXPECT_EQ(editor().sweep.currentRow, -1);
    // The click picks the cell for the keys: its outline shows red.
    EXPECT_EQ(editor().selectedGroup.get(), cell);
    EXPECT_EQ(EditorGroup::Of(*cell)->committedPlace, (engine::Vec2{5, 1}));
    EXPECT_TRUE(OutlineShown(*cell));
    EXPECT_EQ(cell->blockOutline->color, EditorController::kPickedOutline);

    // A release before any cell was collected (the pointer already stood on it) is no merge.
    Play("move 2 2\npress 2 2\nrelease");
    EXPECT_EQ(LogCount("currentBlockGroups.Count 0"), 1);
    EXPECT_EQ(editor().levelExport.ExportText(), before);
    EXPECT_EQ(editor().sweep.currentRow, -1);
}

TEST_F(Editor, OpenAndExportKeepTheFileItsColoursAndReadBack) {
    Start();
    WriteLevel(4, kExample);
    Open(4);
    EXPECT_EQ(LiveGroups(), 5);
    EXPECT_FALSE(Shown("EditorPanel"));
    // The file the board was read from is written back without asking whether to.
    ExportAnyway();
    EXPECT_FALSE(Shown("OverwriteButton"));
    EXPECT_EQ(Exported(4), kExample);
    EXPECT_EQ(LogCount("Player data being overwritten at " +
                       std::filesystem::absolute(root / "assets" / "LevelsData" / "Level4.json").string()),
              1);

    // One group moved: everything else stays as it was, and the game reads the file back.
    Play("press 2 1\nrelease\nkey S\nkey S\nkey SPACE");
    ExportAnyway();
    std::string text = Exported(4);
    EXPECT_EQ(text, R"({"Items":["0+3+0+1","5+3+0+1","0+2+2+2","4+4+2+0","2+4+3+0","4"]})");
    auto back = Velloren::LevelFile::Read(text, "export", world->log());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rowCount, 4);
    EXPECT_EQ(back->entries.size(), 5u);
}

TEST_F(Editor, ABoardWithoutItsFirstGroupExportsALeadingEmptyItem) {
    Start();
    WriteLevel(2, R"({"Items":["2+4+1+0","3"]})");
    Open(2);
    // Four blocks never fill a row: the export asks first.
    Play("tap ExportButton\ntap ExportAnywayButton");
    EXPECT_EQ(Exported(2), R"({"Items":["","2+4+1+0","3"]})");
    // An unreadable file opens nothing and keeps the panel.
    WriteLevel(3, "not json");
    Start();
    Open(3);
    EXPECT_EQ(LogCount("ERROR READING JSON!!!!!!!!!!!"), 1);
    EXPECT_TRUE(grid().rows.empty());
    EXPECT_TRUE(Shown("EditorPanel"));
}

// The picked group spans 2 to 4 in row 0 and goes one row down, next to another group.
TEST_F(Editor, SpaceCommitsAFreePlaceAndSendsBackAnOverlapOrAPlaceOffTheBoard) {
    struct Case {
        const char* other;  // the group of row 1, as an entry
        const char* keys;
        bool accepted;
    };
    for (Case c : std::vector<Case>{{"3+4+1+0", "S", false},
                                    {"0+3+1+0", "S", false},
                                    {"5+3+1+0", "S", true},
                                    {"5+3+1+0", "W", false},
                                    {"5+3+1+0", "A A A", false},
                                    {"5+3+1+0", "D D D D", false},
                                    {"5+3+1+0", "S S S", false},
                                    {"5+3+1+0", "S S", true}}) {
        Start();
        WriteLevel(1, std::string(R"({"Items":["2+3+0+3",")") + c.other + R"(","2"]})");
        Open(1);
        // An opened group is joined into one by a press and release, then picked by a press.
        Play("press 2 0\nrelease\npress 3 0\nrelease");
        VLBlockGroup* g = GroupAt(0, 2);
        ASSERT_TRUE(g);
        ASSERT_EQ(editor().selectedGroup.get(), g);
        std::string keys;
        for (char k : std::string(c.keys))
            if (k != ' ') keys += std::string("key ") + k + "\n";
        Play(keys + "key SPACE");
        EXPECT_EQ(editor().selectedGroup.get(), nullptr) << c.other << " " << c.keys;
        EXPECT_FALSE(OutlineShown(*g));
        engine::Vec3 p = g->gameObject().localPosition();
        if (c.accepted) {
            EXPECT_NE(p, (engine::Vec3{2, 0, 0})) << c.other << " " << c.keys;
            EXPECT_EQ(g->rowIndex, static_cast<int>(p.y));
            EXPECT_EQ(GroupAt(g->rowIndex, 2), g);
            EXPECT_EQ(GroupAt(0, 2), nullptr);
        } else {
            EXPECT_EQ(p, (engine::Vec3{2, 0, 0})) << c.other << " " << c.keys;
            EXPECT_EQ(GroupAt(0, 2), g);
            EXPECT_EQ(grid().rows.size(), 2u);
        }
    }
    // The last case moved the group into the row below the board, which appended it.
    EXPECT_EQ(grid().rows.size(), 3u);
    Play("tap ExportButton\ntap ExportAnywayButton");
    EXPECT_EQ(Exported(1), R"({"Items":["","5+3+1+0","2+3+2+3","3"]})");
}

// Check, and every export, run the checks of check-levels on the level text the export
// writes: settled before any move, then winnable before the water drowns a character; a level
// that fails one or is not proven winnable is exported only when the designer says so.
TEST_F(Editor, CheckAndExportSayWhichCheckTheLevelFails) {
    auto solved = [&](const char* text) {
        auto file = Velloren::LevelFile::Read(text, "level", world->log());
        Velloren::solver::Board board;
        std::string why;
        EXPECT_TRUE(file && Velloren::BoardModel::FromLevelFile(*file, board, why)) << why;
        return Velloren::solver::Solver::Solve(board, Velloren::BoardModel::WaterAtLevelStart(board));
    };
    Start();
    WriteLevel(4, kSettled);
    Open(4);
    Play("tap CheckButton");
    auto r = solved(kSettled);
    ASSERT_TRUE(r.solvable);
    const std::string winnable =
        "solvable in " + std::to_string(r.moves) + " moves (allowance " + std::to_string(r.allowance) + ")";
    EXPECT_EQ(editor().levelExport.checkVerdict(), winnable);
    EXPECT_NE(editor().statusText->text.find(winnable), std::string::npos) << editor().statusText->text;

    // A check that gives up proves nothing: the export asks.
    editor().levelExport.checkMaxStates = 1;
    Play("tap ExportButton");
    EXPECT_EQ(editor().levelExport.checkVerdict().rfind("gave up after ", 0), 0u)
        << editor().levelExport.checkVerdict();
    EXPECT_TRUE(Shown("ExportAnywayButton"));
    Play("tap KeepButton");
    editor().levelExport.checkMaxStates = 3'000'000;

    // Row 1 reset to eight cells: a full row before any move, which is no level.
    Play("press 2 1\nrelease\nkey R\nframes 1");
    // The old verdict is gone with the board it was about.
    EXPECT_EQ(editor().statusText->text, "");
    Play("tap CheckButton");
    EXPECT_EQ(editor().levelExport.checkVerdict(), Velloren::solver::LevelCheck::kNotSettled);
    EXPECT_NE(editor().statusText->text.find("not settled"), std::string::npos);
    const std::string moved = editor().levelExport.ExportText();
    Play("tap ExportButton");
    EXPECT_EQ(Exported(4), kSettled) << "asked first";
    EXPECT_TRUE(Shown("ConfirmPanel"));
    EXPECT_TRUE(Shown("ExportAnywayButton"));
    EXPECT_FALSE(Shown("DiscardButton"));
    EXPECT_NE(editor().dialog.question->text.find("not settled"), std::string::npos);
    Play("tap KeepButton");
    EXPECT_EQ(Exported(4), kSettled);
    // The question before a discard is worded for it again.
    Play("tap NewButton");
    EXPECT_TRUE(Shown("DiscardButton"));
    EXPECT_FALSE(Shown("ExportAnywayButton"));
    EXPECT_NE(editor().dialog.question->text.find("Discard them?"), std::string::npos);
    Play("tap KeepButton\ntap ExportButton\ntap ExportAnywayButton");
    EXPECT_EQ(Exported(4), moved);
    EXPECT_FALSE(editor().levelExport.HasUnexportedChange());

    // A blank board and a floating group are not settled either; a settled board of 14 blocks
    // is said never to empty, one the water wins "cannot be won in time".
    for (auto [text, verdict] : std::vector<std::pair<const char*, std::string>>{
             {R"({"Items":["0+3+0+1","5+3+0+1","0+4+1+0","2+4+2+2","3"]})",
              "can never be emptied: its blocks do not make whole rows of 8"},
             {R"({"Items":["0+3+0+7","3+1+0+7","4+3+0+1","0+3+1+0","4+2+1+5","6+2+1+2","0+1+2+2",)"
              R"("2+3+2+3","5+3+2+5","3+3+3+2","4"]})",
              "cannot be won in time"},
             {R"({"Items":["0+3+0+1","3+2+2+2","3"]})", Velloren::solver::LevelCheck::kNotSettled}}) {
        Start();
        WriteLevel(5, text);
        Open(5);
        Play("tap CheckButton");
        EXPECT_EQ(editor().levelExport.checkVerdict(), verdict) << text;
    }
    Start();
    Create(2, 6);
    Play("tap CheckButton");
    EXPECT_EQ(editor().levelExport.checkVerdict(), Velloren::solver::LevelCheck::kNotSettled);
}

// A check runs off the frame and can take long on a big board: once the board is another, it
// starts again on the board as it stands, at once, rather than after the search of a board
// that is gone. Here the new board is answered before any search: a full row is no level.
TEST_F(Editor, ACheckOfABoardThatIsGoneStartsAgainOnTheBoardAsItStands) {
    Start();
    world->SetAwaitsOffLoopWork(false);
    // A shipped level whose search takes a few tenths of a second.
    WriteLevel(4, testsupport::ReadFile(std::filesystem::path(VELLOREN_SOURCE_DIR) / "Assets" / "Resources" /
                                        "LevelsData" / "Level47.json"));
    Open(4);
    Play("tap CheckButton");
    ASSERT_TRUE(editor().levelExport.checking());
    Play("press 2 1\nrelease\nkey R\nframes 1");
    EXPECT_FALSE(editor().levelExport.checking());
    EXPECT_EQ(editor().levelExport.checkVerdict(), Velloren::solver::LevelCheck::kNotSettled);
    EXPECT_NE(editor().statusText->text.find("not settled"), std::string::npos) << editor().statusText->text;
}

TEST_F(Editor, KeysMoveOnlyThePickedGroupAndResetItsRow) {
    Start();
    Create(3, 7);
    Click(0, 0);
    VLBlockGroup* picked = GroupAt(0, 0);
    VLBlockGroup* other = GroupAt(2, 3);
    Play("key S\nkey D");
    EXPECT_EQ(picked->gameObject().localPosition(), (engine::Vec3{1, 1, 0}));
    EXPECT_EQ(other->gameObject().localPosition(), (engine::Vec3{3, 2, 0}));
    // An uncommitted move is exported at the group's committed place.
    std::vector<std::string> items = Items(editor().levelExport.ExportText());
    EXPECT_EQ(items[0], "0+1+0+0");

    // A press elsewhere ends the placement and sends the move back.
    Play("press 6 2\nrelease");
    EXPECT_EQ(picked->gameObject().localPosition(), (engine::Vec3{0, 0, 0}));

    // R on a picked merged group turns its whole row back into cells of a new colour.
    Sweep(1, {0, 1, 2, 3, 4, 5});
    Play("press 0 1\nrelease");
    Play("key R\nframes 1");
    auto blankRow = [&](int row) {
        ASSERT_EQ(grid().rows[row].blockGroups.size(), 8u);
        for (int c = 0; c < 8; ++c) {
            ASSERT_TRUE(GroupAt(row, c));
            EXPECT_EQ(GroupAt(row, c)->blocks.size(), 1u);
            // Blank cells again, drawn in the colour they are exported with.
            EXPECT_EQ(GroupAt(row, c)->colorIndex, Velloren::EditorBoard::BlankColor(row));
            EXPECT_EQ(EditorGroup::Of(*GroupAt(row, c))->fileColor, Velloren::EditorBoard::BlankColor(row));
        }
    };
    blankRow(1);
    EXPECT_EQ(editor().selectedGroup.get(), nullptr);

    // Committed to another row, the group belongs there: R resets that row, not its first.
    Sweep(0, {0, 1, 2, 3});
    Play("press 0 0\nrelease\nkey S\nkey S\nkey S\nkey SPACE\npress 0 3\nrelease\nkey R\nframes 1");
    blankRow(3);
    EXPECT_EQ(LiveGroups(), 4 + 8 + 8 + 8);
}

TEST_F(Editor, TestPlayOfTheFirstLevelFileBuildsIt) {
    developer = true;
    WriteLevel(0, kExample);
    Start();
    Open(0);
    Play("tap PlayButton\nwait 2.5");
    EXPECT_EQ(EditorParams::_instance->testLevel, 0);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 0"), 1);
    EXPECT_EQ(LiveGroups(), 5);
    // Escape goes back to the editor, which shows nothing of the play's tutorial.
    Play("wait 2\nquit\nwait 2");
    EXPECT_FALSE(world->quitting());
    EXPECT_EQ(world->activeSceneName(), "LevelEditor");
    EXPECT_EQ(Velloren::OnBoardingManager::Instance.get(), nullptr);
    EXPECT_EQ(LiveGroups(), 5);
}

TEST_F(Editor, TestPlayAndEditHandTheLevelOverBothWays) {
    developer = true;
    WriteLevel(4, kExample);
    Start();
    Open(4);
    Play("tap PlayButton\nwait 2.5");
    EXPECT_EQ(world->activeSceneName(), "NewScene");
    EXPECT_EQ(EditorParams::_instance->testLevel, 4);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 4"), 1);
    EXPECT_EQ(LiveGroups(), 5);
    // The developer panel shows the level it test-plays.
    EXPECT_EQ(world->FindObject("TestLevelInput")->GetComponent<engine::TextInput>()->text, "4");

    Play("tap EditButton\nwait 2");
    EXPECT_EQ(world->activeSceneName(), "LevelEditor");
    EXPECT_EQ(EditorParams::_instance->levelIndexToEdit, 4);
    EXPECT_EQ(editor().inputLevel->text, "4");
    EXPECT_EQ(LiveGroups(), 5);

    // New starts blank, without asking: nothing was changed.
    Play("tap NewButton\nframes 2");
    EXPECT_TRUE(grid().rows.empty());
    EXPECT_TRUE(Shown("EditorPanel"));
}

TEST_F(Editor, TheDeveloperPanelSetsTheTestLevelAndIsHiddenOtherwise) {
    WriteLevel(4, kExample);
    scene = "NewScene";
    Start();
    EXPECT_FALSE(Shown("DeveloperPanel"));
    EXPECT_EQ(EditorParams::_instance.get(), nullptr);

    developer = true;
    Start();
    Play("frames 1\ndump\ntype TestLevelInput 4\nscene NewScene\nwait 2.5\ndump");
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 4"), 1);
    EXPECT_EQ(LiveGroups(), 5);
    // No level-start event for a test play.
    std::string text = out.str();
    std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(nlohmann::json::parse(last)["events"].size(), 0u) << last;
}

TEST_F(Editor, PlayWithoutParametersAndBadExportsAreErrorLines) {
    Start();
    Create(2, 5);
    world->Destroy(EditorParams::_instance->gameObject());
    Play("frames 1\ntap PlayButton");
    EXPECT_TRUE(LoggedError());
    EXPECT_EQ(world->activeSceneName(), "LevelEditor");

    // A level folder that cannot be made is an error line, and the board stays.
    std::filesystem::remove_all(root / "assets" / "LevelsData");
    std::ofstream(root / "assets" / "LevelsData") << "in the way";
    capture->Clear();
    ExportAnyway();
    EXPECT_TRUE(LoggedError());
    EXPECT_EQ(LiveGroups(), 16);

    capture->Clear();
    editor().level = -1;
    Play("tap ExportButton");
    EXPECT_TRUE(LoggedError());
}

TEST_F(Editor, AnUnexportedBoardAsksBeforeItIsDiscarded) {
    Start();
    Create(2, 5);
    // Nothing changed yet: leaving needs no answer.
    EXPECT_TRUE(editor().OnQuitRequested());
    Sweep(0, {0, 1});

    Play("tap NewButton");
    EXPECT_TRUE(Shown("ConfirmPanel"));
    Play("tap KeepButton");
    EXPECT_FALSE(Shown("ConfirmPanel"));
    EXPECT_EQ(LiveGroups(), 15);

    Play("quit");
    EXPECT_FALSE(world->quitting());
    EXPECT_TRUE(Shown("ConfirmPanel"));
    Play("tap DiscardButton");
    EXPECT_TRUE(world->quitting());

    // An exported board leaves at once.
    Start();
    Create(2, 5);
    Sweep(0, {0, 1});
    ExportAnyway();
    Play("quit\ndump");
    EXPECT_TRUE(world->quitting());
    EXPECT_TRUE(out.str().empty());
}

TEST(EditorProgram, AHeadlessScriptMakesExportsAndTestPlaysALevel) {
    testsupport::TempDir temp{"editor"};
    std::filesystem::path assets = temp.path() / "assets";
    std::filesystem::create_directories(assets);
    const std::string script =
        "type RowsInput 3\ntype LevelInput 9\ntap CreateButton\nwait 2\n"
        "press 0 0\nmove 1 0\nmove 2 0\nmove 3 0\nrelease\n"
        "press 7 0\nmove 6 0\nmove 5 0\nmove 4 0\nrelease\n"
        "press 7 2\nmove 6 2\nrelease\n"
        "press 6 2\nrelease\nkey S\nkey SPACE\n"
        "tap ExportButton\ntap ExportAnywayButton\ntap PlayButton\nwait 2.5\ndump\nquit\nwait 2\ndump\n";
    testsupport::Outcome r =
        testsupport::Child({VELLOREN_BINARY, "--editor", "--headless", "--assets", assets.string(),
                            "--data-dir", (temp.path() / "data").string(), "--seed", "3", "--script", "-"},
                           temp.path(), {}, script)
            .Wait();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testsupport::ReadFile(assets / "LevelsData" / "Level9.json"),
              R"({"Items":["0+4+0+0","4+4+0+0","0+1+1+1","1+1+1+1","2+1+1+1","3+1+1+1","4+1+1+1","5+1+1+1",)"
              R"("6+1+1+1","7+1+1+1","0+1+2+2","1+1+2+2","2+1+2+2","3+1+2+2","4+1+2+2","5+1+2+2","6+2+3+2",)"
              R"("4"]})");
    std::vector<nlohmann::json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["scene"], "NewScene");
    EXPECT_EQ(lines[0]["editorParams"]["testLevel"], 9);
    EXPECT_EQ(lines[0]["rows"][0].size(), 2u);
    EXPECT_EQ(lines[0]["rows"][3][0]["x"], 6);
    EXPECT_EQ(lines[1]["scene"], "LevelEditor");
    EXPECT_EQ(lines[1]["editor"]["level"], 9);
    EXPECT_EQ(lines[1]["rows"][0].size(), 2u);
}

TEST_F(Editor, ExportAsksBeforeWritingOverAnotherLevelFile) {
    Start();
    WriteLevel(4, kSettled);
    // A blank board for level "004": file 4 is another level.
    Play("type RowsInput 2\ntype LevelInput 004\ntap CreateButton\nwait 2");
    Play("tap ExportButton\ntap ExportAnywayButton");
    EXPECT_TRUE(Shown("OverwriteButton"));
    EXPECT_FALSE(Shown("ExportAnywayButton"));
    const std::string path =
        std::filesystem::absolute(root / "assets" / "LevelsData" / "Level4.json").string();
    EXPECT_NE(editor().dialog.question->text.find(path), std::string::npos) << editor().dialog.question->text;
    Play("tap KeepButton");
    EXPECT_EQ(Exported(4), kSettled);
    Play("tap ExportButton\ntap ExportAnywayButton\ntap OverwriteButton");
    EXPECT_EQ(Exported(4), editor().levelExport.ExportText());
    // Once written, the file is the board's own: the next export asks no more.
    Sweep(0, {0, 1});
    Play("tap ExportButton\ntap ExportAnywayButton");
    EXPECT_FALSE(Shown("ConfirmPanel"));
    EXPECT_EQ(Exported(4), editor().levelExport.ExportText());
}

TEST_F(Editor, RowsAddedBelowStopAtSixteenAndEmptyBottomRowsGo) {
    Start();
    Create(16, 7);
    Click(3, 15);
    Play("key S\nkey SPACE");
    EXPECT_EQ(grid().rows.size(), 16u);
    EXPECT_EQ(GroupAt(15, 3)->gameObject().localPosition(), (engine::Vec3{3, 15, 0}));
    EXPECT_NE(editor().statusText->text.find("more than the 16"), std::string::npos)
        << editor().statusText->text;

    // A group moved into the row below adds it; moved back, the empty row goes again.
    Start();
    WriteLevel(2, R"({"Items":["0+3+0+1","0+4+1+0","2"]})");
    Open(2);
    Play("press 1 1\nrelease\nkey S\nkey SPACE");
    EXPECT_EQ(grid().rows.size(), 3u);
    EXPECT_EQ(editor().rowsCount, 3);
    Play("press 1 2\nrelease\nkey W\nkey SPACE");
    EXPECT_EQ(grid().rows.size(), 2u);
    EXPECT_EQ(editor().levelExport.ExportText(), R"({"Items":["0+3+0+1","0+4+1+0","2"]})");
    EXPECT_FALSE(editor().levelExport.HasUnexportedChange());
}

TEST_F(Editor, AnOpenedGroupIsPickedByOneTapDrawnInItsFileColourAndKeepsItsEntry) {
    Start();
    WriteLevel(4, kExample);
    Open(4);
    VLBlockGroup* g = GroupAt(1, 2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->colorIndex, 0);
    EXPECT_EQ(GroupAt(0, 0)->colorIndex, 1);
    EXPECT_EQ(GroupAt(2, 0)->colorIndex, 2);
    Play("press 2 1\nrelease");
    EXPECT_EQ(editor().selectedGroup.get(), g);
    EXPECT_EQ(g->blockOutline->color, EditorController::kPickedOutline);
    // Placed where it stood: the board and its file are unchanged.
    Play("key SPACE");
    EXPECT_EQ(editor().levelExport.ExportText(), kExample);
    EXPECT_FALSE(editor().levelExport.HasUnexportedChange());

    // A refused place is said on the status line.
    Play("press 2 1\nrelease\nkey W\nkey SPACE");
    EXPECT_NE(editor().statusText->text.find("overlaps"), std::string::npos) << editor().statusText->text;
}

TEST_F(Editor, OpenSaysWhetherAFileIsMissingOrBadAndWhatItSkipped) {
    Start();
    WriteLevel(3, "not json");
    WriteLevel(5, R"({"Items":["0+3+0+1","9+3+0+1","1"]})");
    for (auto [level, said] : std::vector<std::pair<int, const char*>>{
             {3, "is not a level the game reads"}, {6, "no level file"}, {5, "1 bad entries skipped"}}) {
        Start();
        Open(level);
        EXPECT_NE(editor().statusText->text.find(said), std::string::npos) << editor().statusText->text;
    }
}

TEST_F(Editor, PlayBeforeExportOffersToExportAndPlaysOnlyThisBoard) {
    developer = true;
    Start();
    Create(2, 8);
    Play("tap PlayButton");
    EXPECT_TRUE(Shown("ExportAndPlayButton"));
    Play("tap KeepButton\nframes 2");
    EXPECT_EQ(world->activeSceneName(), "LevelEditor");
    Play("tap PlayButton\ntap ExportAndPlayButton\ntap ExportAnywayButton\nwait 2.5");
    EXPECT_EQ(world->activeSceneName(), "NewScene");
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 8"), 1);
    EXPECT_EQ(Exported(8),
              R"({"Items":["0+1+0+0","1+1+0+0","2+1+0+0","3+1+0+0","4+1+0+0","5+1+0+0","6+1+0+0",)"
              R"("7+1+0+0","0+1+1+1","1+1+1+1","2+1+1+1","3+1+1+1","4+1+1+1","5+1+1+1","6+1+1+1",)"
              R"("7+1+1+1","2"]})");
}

TEST_F(Editor, EveryRowIsFramedBetweenTheToolbarAndTheStatusLineAtEveryWindowSize) {
    for (auto [width, height] :
         std::vector<std::pair<int, int>>{{1080, 1920}, {1920, 1080}, {800, 600}, {600, 1400}}) {
        Start();
        world->screen() = {width, height};
        Create(16, 7);
        Play("frames 2");
        auto* camera = world->FindObject("Main Camera")->GetComponent<engine::Camera>();
        auto* canvas = world->FindObject("EditorCanvas")->GetComponent<engine::Canvas>();
        const float scale = canvas->scaleFactor();
        for (int row : {0, 15})
            for (int column : {0, 7}) {
                engine::Vec3 cell{-3.5f + static_cast<float>(column), 5.0f - static_cast<float>(row), 0};
                engine::Vec3 p = camera->WorldToScreenPoint(cell);
                EXPECT_GE(p.x, 0) << width << "x" << height << " " << column << "," << row;
                EXPECT_LE(p.x, static_cast<float>(width)) << width << "x" << height;
                // Under the toolbar's 300 reference units and over the tools and status line's 320.
                EXPECT_LE(p.y, static_cast<float>(height) - 300 * scale)
                    << width << "x" << height << " row " << row;
                EXPECT_GE(p.y, 320 * scale) << width << "x" << height << " row " << row;
            }
    }
}

// Random edits, each seen through the runner; undone one by one the board goes back through
// every state it was in, and redone it comes forward again, to the same level text.
TEST_F(Editor, UndoAndRedoWalkBackAndForthThroughEveryEdit) {
    Start();
    Create(4, 7);
    std::vector<std::string> states{editor().levelExport.ExportText()};
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    while (states.size() < 30) {
        const int row = pick(static_cast<int>(grid().rows.size())), column = pick(8);
        const int kind = pick(4);
        switch (kind) {
            case 0:
                Sweep(row, {column, std::min(7, column + 1 + pick(3))});
                break;
            case 1:
                Click(column, row);
                Play(std::string(pick(2) ? "key S\n" : "key D\n") + "key SPACE");
                break;
            case 2:
                Click(column, row);
                Play("key R\nframes 1");
                break;
            default:
                // Check and export change nothing the history holds.
                Play("tap CheckButton");
                break;
        }
        Play("frames 1");
        if (editor().levelExport.ExportText() != states.back())
            states.push_back(editor().levelExport.ExportText());
        // Each edit is one step, never a state half-way through it.
        EXPECT_EQ(editor().history.undoSteps(), states.size() - 1) << "edit kind " << kind;
    }
    ExportAnyway();
    const std::string exported = Exported(7);
    ASSERT_EQ(exported, states.back());
    EXPECT_EQ(editor().history.undoSteps(), states.size() - 1);
    for (size_t i = states.size() - 1; i-- > 0;) {
        Play(i % 2 ? "key CTRL+Z" : "tap UndoButton");
        ASSERT_EQ(editor().levelExport.ExportText(), states[i]) << "undo to " << i;
    }
    EXPECT_NE(editor().statusLine().find("Undone"), std::string::npos);
    Play("key CTRL+Z");
    EXPECT_EQ(editor().statusLine(), "editor: nothing to undo");
    for (size_t i = 1; i < states.size(); ++i) {
        Play(i % 3 == 0 ? "key CTRL+Y" : i % 3 == 1 ? "key CTRL+SHIFT+Z" : "tap RedoButton");
        ASSERT_EQ(editor().levelExport.ExportText(), states[i]) << "redo to " << i;
    }
    EXPECT_FALSE(editor().levelExport.HasUnexportedChange());
    // A plain Z or Y is no undo.
    Play("key Z\nkey Y\nframes 1\ndump");
    EXPECT_EQ(editor().levelExport.ExportText(), exported);
    std::string text = out.str();
    nlohmann::json shot = nlohmann::json::parse(text.substr(text.rfind('\n', text.size() - 2) + 1));
    EXPECT_EQ(shot["editor"]["undo"], states.size() - 1);
    EXPECT_EQ(shot["editor"]["redo"], 0);
    EXPECT_EQ(shot["editor"]["status"], editor().statusLine());

    // An edit after an undo drops what could be redone.
    Play("key CTRL+Z");
    EXPECT_EQ(editor().history.redoSteps(), 1u);
    Click(0, 0);
    Play("key R\nframes 2");
    EXPECT_EQ(editor().history.redoSteps(), 0u);
}

TEST_F(Editor, UndoReachesAHundredStepsBack) {
    Start();
    Create(2, 7);
    const std::string blank = editor().levelExport.ExportText();
    // Each move of the cell down a row and back up is a step: over a hundred of them.
    Click(7, 1);
    Play("key S\nkey SPACE\nframes 1");
    ASSERT_EQ(grid().rows.size(), 3u);
    for (int i = 0; i < 110; ++i) {
        const int row = i % 2 ? 1 : 2;
        Click(7, row);
        Play(std::string(row == 2 ? "key W" : "key S") + "\nkey SPACE\nframes 1");
    }
    EXPECT_GE(editor().history.undoSteps(), 100u);
    std::string undo;
    for (size_t i = editor().history.undoSteps(); i > 0; --i) undo += "key CTRL+Z\n";
    Play(undo);
    EXPECT_EQ(editor().levelExport.ExportText(), blank);
}

TEST_F(Editor, EraseSplitAndThePaletteWorkOnThePickedGroup) {
    Start();
    WriteLevel(4, kExample);
    Open(4);
    // Nothing picked: each says so and changes nothing.
    for (const char* tool : {"tap EraseButton", "tap SplitButton", "tap Color3Button", "key DELETE"}) {
        Play(tool);
        EXPECT_NE(editor().statusLine().find("pick a group first"), std::string::npos) << tool;
        EXPECT_EQ(editor().levelExport.ExportText(), kExample) << tool;
    }
    // Painted: drawn and exported in the colour clicked, and still picked for the next.
    Play("press 2 1\nrelease\ntap Color6Button");
    EXPECT_EQ(GroupAt(1, 2)->colorIndex, 6);
    EXPECT_EQ(GroupAt(1, 2)->blockSkin->sprite,
              world->FindObject("Color6Button")->GetComponent<engine::Image>()->sprite);
    Play("tap Color5Button");
    EXPECT_EQ(Items(editor().levelExport.ExportText())[2], "2+4+1+5");
    // Split: four cells of its colour where it stood, a move not placed left out.
    Play("key S\ntap SplitButton");
    for (int c = 2; c < 6; ++c) {
        ASSERT_TRUE(GroupAt(1, c)) << c;
        EXPECT_EQ(GroupAt(1, c)->blocks.size(), 1u);
        EXPECT_EQ(GroupAt(1, c)->colorIndex, 5);
    }
    EXPECT_EQ(editor().selectedGroup.get(), nullptr);
    Play("frames 1");
    EXPECT_EQ(LiveGroups(), 8);
    // Erased by its button and by Delete.
    Click(3, 1);
    Play("tap EraseButton");
    EXPECT_EQ(GroupAt(1, 3), nullptr);
    Play("press 4 2\nrelease\nkey DELETE\nframes 1");
    EXPECT_EQ(GroupAt(2, 4), nullptr);
    EXPECT_EQ(LiveGroups(), 6);
    EXPECT_EQ(editor().levelExport.ExportText(),
              R"({"Items":["0+3+0+1","5+3+0+1","2+1+1+5","4+1+1+5","5+1+1+5","0+2+2+2","3"]})");
    // Each was one step: undone, the file is back.
    Play("key CTRL+Z\nkey CTRL+Z\nkey CTRL+Z\nkey CTRL+Z\nkey CTRL+Z");
    EXPECT_EQ(editor().levelExport.ExportText(), kExample);
    // The last group of the bottom row erased takes the row with it.
    Play("press 0 2\nrelease\nkey DELETE\npress 4 2\nrelease\nkey DELETE");
    EXPECT_EQ(grid().rows.size(), 2u);
    EXPECT_EQ(Items(editor().levelExport.ExportText()).back(), "2");
}

TEST_F(Editor, APickedGroupIsDraggedToAFreePlaceAndSentBackFromAnOther) {
    Start();
    WriteLevel(4, kExample);
    Open(4);
    VLBlockGroup* g = GroupAt(1, 2);
    // Held by its second block, down to the row below the board.
    Play("press 3 1\nmove 3 2\nmove 3 3");
    EXPECT_EQ(g->gameObject().localPosition(), (engine::Vec3{2, 3, 0}));
    EXPECT_EQ(g->blockOutline->color, EditorController::kPickedOutline);
    EXPECT_EQ(editor().levelExport.ExportText(), kExample) << "placed only on release";
    Play("release");
    EXPECT_EQ(GroupAt(3, 2), g);
    EXPECT_EQ(grid().rows.size(), 4u);
    EXPECT_EQ(editor().selectedGroup.get(), nullptr);
    // Onto the groups of row 2: it goes back, and the status line says why.
    Play("press 2 3\nmove 1 2\nrelease");
    EXPECT_EQ(g->gameObject().localPosition(), (engine::Vec3{2, 3, 0}));
    EXPECT_NE(editor().statusLine().find("overlaps"), std::string::npos) << editor().statusLine();
    // A tap on it picks it and moves nothing.
    Play("press 2 3\nrelease");
    EXPECT_EQ(editor().selectedGroup.get(), g);
    EXPECT_EQ(g->gameObject().localPosition(), (engine::Vec3{2, 3, 0}));
}

TEST_F(Editor, SaveAsAndDuplicateWriteTheBoardUnderAnotherLevelFile) {
    Start();
    WriteLevel(4, kExample);
    WriteLevel(10, kSettled);
    Open(4);
    Play("type SaveAsInput 9\ntap SaveAsButton\ntap ExportAnywayButton");
    EXPECT_EQ(Exported(9), kExample);
    EXPECT_EQ(editor().level, 9);
    EXPECT_EQ(editor().inputLevel->text, "9");
    // Over another level file it asks first, as Export does.
    Play("type SaveAsInput 10\ntap SaveAsButton\ntap ExportAnywayButton");
    EXPECT_TRUE(Shown("OverwriteButton"));
    Play("tap KeepButton");
    EXPECT_EQ(Exported(10), kSettled);
    // Duplicate takes the first free index after the board's: 11.
    Play("tap DuplicateButton\ntap ExportAnywayButton");
    EXPECT_FALSE(Shown("ConfirmPanel"));
    EXPECT_EQ(Exported(11), kExample);
    EXPECT_EQ(editor().level, 11);
    Play("type SaveAsInput x\ntap SaveAsButton");
    EXPECT_NE(editor().statusLine().find("is not a whole number"), std::string::npos);
    EXPECT_EQ(editor().level, 11);
}

TEST_F(Editor, TheGridNumbersEveryRowAndColumnAndMarksTheCharactersAndTheWater) {
    for (int rows : {3, 16}) {
        Start();
        Play("frames 1");
        EXPECT_FALSE(Shown("WaterStartMark"));
        Create(rows, 7);
        Play("frames 2");
        auto* camera = world->FindObject("Main Camera")->GetComponent<engine::Camera>();
        auto world_y = [&](const char* name) { return world->FindObject(name)->position().y; };
        // Where the game scene puts them for this many rows, and on screen.
        EXPECT_FLOAT_EQ(world_y("CharactersMark"), 5.0f - Velloren::HazardLayout::CharacterCentre(rows));
        EXPECT_FLOAT_EQ(world_y("WaterStartMark"), 5.0f - Velloren::HazardLayout::WaterStart(rows));
        EXPECT_GE(camera->WorldToScreenPoint({0, world_y("WaterStartMark"), 0}).y, 0) << rows;
        for (int r = 0; r < 16; ++r) EXPECT_EQ(Shown(("GridRow" + std::to_string(r)).c_str()), r < rows) << r;
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(Shown(("GridColumn" + std::to_string(c)).c_str()));
        // Each row's number stands level with its row, left of the board.
        auto* canvas = world->FindObject("EditorCanvas")->GetComponent<engine::Canvas>();
        auto* number =
            world->FindObject(("GridRow" + std::to_string(rows - 1)).c_str())->GetComponent<engine::UIRect>();
        engine::Vec3 cell = camera->WorldToScreenPoint({-3.5f, 5.0f - static_cast<float>(rows - 1), 0});
        EXPECT_NEAR(number->anchoredPosition.y * canvas->scaleFactor(), cell.y, 0.5f);
        EXPECT_LT(number->anchoredPosition.x * canvas->scaleFactor(), cell.x);
        // Where it is drawn: the canvas's world positions are screen pixels.
        EXPECT_NEAR(number->gameObject().position().y, cell.y, 0.5f) << "laid out where it was placed";
        EXPECT_LT(number->gameObject().position().x, cell.x);
    }
}

TEST_F(Editor, TheSolutionIsPlayedStepByStepOnTheBoardAndClosesOnTheBoardItStartedFrom) {
    Start();
    WriteLevel(4, kSettled);
    Open(4);
    Play("tap SolutionButton");
    EXPECT_NE(editor().statusLine().find("Check finds one"), std::string::npos) << editor().statusLine();
    EXPECT_FALSE(editor().solution.shown());
    Play("tap CheckButton\ntap SolutionButton\ndump");
    ASSERT_TRUE(editor().solution.shown());
    std::string text = out.str();
    EXPECT_EQ(
        nlohmann::json::parse(text.substr(text.rfind('\n', text.size() - 2) + 1))["editor"]["solutionStep"],
        0);
    EXPECT_TRUE(Shown("SolutionNextButton"));
    EXPECT_FALSE(Shown("EraseButton"));
    const std::vector<Velloren::solver::Move>* moves = editor().levelExport.SolutionFor(kSettled);
    ASSERT_TRUE(moves);
    const int n = static_cast<int>(moves->size());
    ASSERT_GT(n, 0);
    // The group the next move slides is outlined.
    EXPECT_TRUE(OutlineShown(*GroupAt((*moves)[0].row, (*moves)[0].from)));
    // Step by step to the won board, which holds no group, and never past it.
    std::vector<std::string> boards{editor().levelExport.ExportText()};
    for (int i = 0; i <= n; ++i) {
        Play("tap SolutionNextButton\nframes 1");
        boards.push_back(editor().levelExport.ExportText());
    }
    EXPECT_EQ(editor().solution.step(), n);
    EXPECT_EQ(LiveGroups(), 0);
    EXPECT_EQ(boards[static_cast<size_t>(n)], boards[static_cast<size_t>(n) + 1]);
    Play("tap SolutionBackButton");
    EXPECT_EQ(editor().solution.step(), n - 1);
    EXPECT_EQ(editor().levelExport.ExportText(), boards[static_cast<size_t>(n) - 1]);
    // Meanwhile the board takes no edit, and none of it is a step to undo.
    Play("press 0 0\nrelease\nkey DELETE\nkey CTRL+Z\nframes 1");
    EXPECT_EQ(editor().levelExport.ExportText(), boards[static_cast<size_t>(n) - 1]);
    Play("tap SolutionCloseButton\nframes 1");
    EXPECT_FALSE(editor().solution.shown());
    EXPECT_EQ(editor().levelExport.ExportText(), kSettled);
    EXPECT_EQ(editor().history.undoSteps(), 0u);
    EXPECT_FALSE(editor().levelExport.HasUnexportedChange());
    EXPECT_TRUE(Shown("EraseButton"));
    EXPECT_EQ(LiveGroups(), 5);
    // Export while it is shown closes it first: the file is the board, not a step of the win.
    Play("tap SolutionButton\ntap SolutionNextButton\ntap ExportButton");
    EXPECT_FALSE(editor().solution.shown());
    EXPECT_EQ(Exported(4), kSettled);
}
