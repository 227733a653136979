/*
 * Writes level files into the fixture's asset root, starts the game on them and checks the board,
 * the log, the notices and the store that result; the last three tests call the reader and writer
 * directly, with no game. A test writes its files before Start and runs at least one frame before
 * it looks at the grid, because the board is built on the first frame. Store values carry over
 * from one Start to the next within a test, which the repair and damage tests depend on. The level
 * a player gets depends on how loading went: a bad entry is skipped, a refused or missing file
 * gives way to file 3, and without a usable file 3 no board is built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameFixture.h"
#include "engine/Animator.h"
#include "engine/Notices.h"
#include "game/board/JsonHelper.h"
#include "game/board/LevelFile.h"
#include "game/pieces/VLBlock.h"

using gametest::GameTest;
using Velloren::LevelFile;

namespace {

// An entry reads column+width+row+colour, and the last item is the row count. So "2+4+1+0" is a
// group of four blocks of colour 0 in row 1, covering columns 2 to 5, and "3" makes three rows.
constexpr const char* kWorkedExample = R"({"Items":["0+3+0+1","5+3+0+1","2+4+1+0","0+2+2+2","4+4+2+0","3"]})";

}  // namespace

TEST_F(GameTest, WorkedExampleBuildsExactlyAsWritten) {
    WriteLevel(0, kWorkedExample);
    Start();
    Frames(1);
    ASSERT_EQ(grid().rows.size(), 3u);
    struct Expect {
        int row, column, width, color;
    } expected[] = {{0, 0, 3, 1}, {0, 5, 3, 1}, {1, 2, 4, 0}, {2, 0, 2, 2}, {2, 4, 4, 0}};
    // Each group is looked up by its leftmost cell. Its blocks sit at local x 0, 1, 2 and so on,
    // so the last block of a group of width 3 is at x = 2, while the skin spans the full width of
    // 3.
    for (auto e : expected) {
        SCOPED_TRACE("row " + std::to_string(e.row) + " column " + std::to_string(e.column));
        auto* g = GroupAt(e.row, e.column);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->rowIndex, e.row);
        EXPECT_EQ(g->colIndex, e.column);
        ASSERT_EQ(static_cast<int>(g->blocks.size()), e.width);
        EXPECT_EQ(g->blocks[0]->gameObject().name(), "Block" + std::to_string(e.color));
        EXPECT_EQ(g->blockSkin->size, (engine::Vec2{static_cast<float>(e.width), 1}));
        EXPECT_EQ(g->blocks.back()->gameObject().localPosition(), (engine::Vec3{e.width - 1.0f, 0, 0}));
    }
    EXPECT_EQ(LiveGroups(), 5);
    // The progress maximum is the number of blocks on the board: 3 + 3 + 4 + 2 + 4 = 16. Both
    // groups of row 0 have colour 1, so the row counts as one colour although it has a gap at
    // columns 3 and 4.
    EXPECT_FLOAT_EQ(level().progressValueMax, 16);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 0"), 1);
    EXPECT_TRUE(grid().IsSameColor(0));
    EXPECT_FALSE(grid().ShouldDeleteRow(0)) << "6 blocks do not fill a row";
    EXPECT_EQ(grid().GetLastPopulatedRow(), &grid().rows[2]);
}

TEST_F(GameTest, GroupsAppearRowByRowAndOpenTheLevel) {
    WriteLevel(0, kWorkedExample);
    Start();
    Frames(1);  // the board is built on the first frame
    double built = world->time().time;
    auto state = [&](int row, int col) { return GroupAt(row, col)->thisAnimator->currentState(); };
    // Stops on the first frame at or past t seconds after the build. The small tolerance keeps a
    // rounding error in the summed frame times from costing one more frame, and the limit of 600
    // frames turns a stopped clock into a failure instead of an endless loop.
    auto runUntil = [&](double t) {
        ASSERT_TRUE(RunUntil([&] { return world->time().time >= built + t - 1e-6; }, 10 * 60))
            << "game time stands still before " << t << " s";
    };
    // Row r spawns at 1.5 + 0.1 * r seconds: row 0 at 1.5, row 1 at 1.6, row 2 at 1.7. Checking
    // that the next row is still hidden at each stop proves the stagger, and input opens together
    // with the first row, not after the last.
    runUntil(1.48);
    EXPECT_EQ(state(0, 0), "BlockHidden");
    EXPECT_FALSE(level().isGameRunning) << "no press can select anything yet";
    runUntil(1.5);
    EXPECT_EQ(state(0, 0), "BlockSpawn");
    EXPECT_EQ(state(1, 2), "BlockHidden");
    EXPECT_TRUE(level().isGameRunning);
    runUntil(1.6);
    EXPECT_EQ(state(1, 2), "BlockSpawn");
    EXPECT_EQ(state(2, 0), "BlockHidden");
    runUntil(1.7);
    EXPECT_EQ(state(2, 4), "BlockSpawn");
}

TEST_F(GameTest, EntriesReadLikeTheReaderSaysAndBadOnesAreSkipped) {
    // Empty items (a leading one too), a fifth field and white space are fine; bad
    // entries are skipped with an error line naming the file and the entry.
    WriteLevel(0, R"({"Items":["", "1+2+0+3+99", " 2 + 1 +1+ 4 ", "", "0+0+1+1", "6+3+1+1", "x+1+1+1",
                              "0+1+5+1", "0+1+1+-1", "3+2", "8+1+0+0", "1.5+1+1+1", "2"], "Other": 5})");
    Start();
    Frames(1);
    ASSERT_EQ(grid().rows.size(), 2u);
    EXPECT_EQ(LiveGroups(), 2);
    ASSERT_NE(GroupAt(0, 1), nullptr);
    EXPECT_EQ(GroupAt(0, 1)->blocks.size(), 2u);
    ASSERT_NE(GroupAt(1, 2), nullptr);
    EXPECT_EQ(GroupAt(1, 2)->blocks[0]->gameObject().name(), "Block4");
    // The eight bad entries are, in order: width 0, columns 6 to 8 running past the last column 7,
    // a column that is no number, row 5 of a two-row board, a negative colour, two fields where
    // four are needed, column 8, and a fractional column. Empty items are passed over without an
    // error, so they do not count.
    int skipped = 0;
    for (auto& l : capture->lines())
        if (l.level == engine::LogLevel::Error && l.text.find("LevelsData/Level0") != std::string::npos &&
            l.text.find("skipped") != std::string::npos)
            ++skipped;
    EXPECT_EQ(skipped, 8);
}

// A file that is there but refused is played around: file 3 this time, the player's place
// kept (file 5 here), with an error line that names the file and what is wrong with it.
TEST_F(GameTest, ARefusedFilePlaysFileThreeThisTimeAndKeepsThePlayersPlace) {
    // A fault in one entry costs that entry, but these faults cost the whole file. In the row
    // case, row 0 holds exactly 8 blocks and passes, while row 1 holds 7 + 1 + 1 = 9. In the size
    // case the JSON text is 25 bytes long and valid, so the padding of 65536 spaces alone gets it
    // refused, at 65561 bytes.
    struct Case {
        std::string text, why;
    } refused[] = {
        {"not json at all", "not valid JSON"},
        {R"({"Items":["0+1+0+0","1")", "not valid JSON"},  // cut short
        {R"(["0+1+0+0","1"])", "not a JSON object"},
        {R"({"Items":"0+1+0+0"})", "Items is not an array of strings"},
        {R"({"Items":[1,2]})", "Items is not an array of strings"},
        {R"({"Items":[]})", "Items holds no entries"},
        {R"({"NoItems":["1"]})", "Items holds no entries"},
        {R"({"Items":["0+1+0+0","-1"]})", "the row count \"-1\""},
        {R"({"Items":["0+1+0+0","17"]})", "the row count \"17\""},
        {R"({"Items":["0+1+0+0","two"]})", "the row count \"two\""},
        {R"({"Items":["0+8+0+0","0+7+1+0","0+1+1+0","0+1+1+0","2"]})", "row 1 holds more than 8 blocks"},
        {R"({"Items":["0+9+0+0","1"]})",
         "entry 0 \"0+9+0+0\" is a group of 9 blocks, more than the 8 cells of a row"},
        {R"({"Items":["0+1+0+0","1"]})" + std::string(LevelFile::kMaxBytes, ' '),
         std::to_string(LevelFile::kMaxBytes + 25) + " bytes, more than the 65536"},
    };
    // Counts error lines that contain the text. Expecting exactly 1 in each round relies on Start
    // beginning with an empty capture, since the line about file 3 reads the same for all the
    // cases.
    auto ErrorsSaying = [&](const std::string& text) {
        return std::count_if(capture->lines().begin(), capture->lines().end(), [&](const engine::LogLine& l) {
            return l.level == engine::LogLevel::Error && l.text.find(text) != std::string::npos;
        });
    };
    WriteLevel(3, R"({"Items":["0+2+0+5","1"]})");
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text.substr(0, 80));
        WriteLevel(5, c.text);
        Start({}, {{"LEVELINDEX", 5}, {"LEVEL", 6}});
        Frames(1);
        EXPECT_EQ(level().levelIndex, 5);
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 5) << "the place is kept";
        ASSERT_EQ(grid().rows.size(), 1u) << "file 3 is played";
        EXPECT_NE(GroupAt(0, 0), nullptr);
        EXPECT_EQ(LogCount("LOADED LEVEL INDEX 5"), 0);
        EXPECT_EQ(ErrorsSaying("level file LevelsData/Level5 refused: " + c.why), 1);
        EXPECT_EQ(ErrorsSaying("LevelsData/Level3 is played in place of the refused LevelsData/Level5"), 1);
        Stop();
        // The next case must not inherit what this one stored. The game is stopped first, so the
        // store is not deleted while it is running.
        std::filesystem::remove(root / "data" / "store.db");
    }
}

// The player's file is cut short (a copy that stopped half-way, say), then repaired.
TEST_F(GameTest, ATruncatedFileIsPlayedAroundUntilItIsRepaired) {
    // Row 0 has its one gap at column 3 and row 1 holds a single block at column 5. The first half
    // of this text ends inside the array, so it is not valid JSON.
    const std::string whole = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";
    WriteLevel(3, R"({"Items":["0+2+0+5","1"]})");
    WriteLevel(5, whole.substr(0, whole.size() / 2));
    Start({}, {{"LEVELINDEX", 5}, {"LEVEL", 6}});
    Frames(1);
    ASSERT_EQ(grid().rows.size(), 1u) << "file 3 is played";
    Stop();

    WriteLevel(5, whole);
    // No store values are passed: the index 5 comes from the store the earlier run left behind,
    // which proves that playing file 3 did not overwrite it.
    Start();
    Frames(1);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 5"), 1);
    EXPECT_EQ(grid().rows.size(), 2u);
    EXPECT_EQ(LiveGroups(), 3);
    Stop();

    // Won, the file played in its place moves the player on from their place, not from file 3.
    WriteLevel(3, whole);
    WriteLevel(5, whole.substr(0, whole.size() / 2));
    Start();
    WaitForBoard();
    // Sliding the single block from column 5 to 3 puts it under the gap. It rises, row 0 fills
    // with 3 + 1 + 4 = 8 blocks and clears, and the empty board wins. The stored index goes from 5
    // to 6; counted from file 3 it would have become 4.
    Play("press 5 1\nmove 3 1\nframes 15\nrelease\nwait 2");
    EXPECT_TRUE(controller().gameIsWon);
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 6);
    EXPECT_EQ(world->store().GetInt("LEVEL", 0), 7);
}

// Lines quote a few hundred bytes of a level text or entry, however long it is.
TEST_F(GameTest, LogLinesQuoteLongLevelTextsShort) {
    // File 3 has two rows and the playable texts have one, so the row count tells which file was
    // played. The third case is 25 + 60000 = 60025 bytes, still under the size limit, so it is
    // loaded and its text logged.
    const std::string longEntry(20000, 'x');
    struct Case {
        std::string text;
        bool played;
    } cases[] = {
        {R"({"Items":[")" + longEntry + R"(","0+1+0+0","1"]})", true},     // the entry skipped
        {R"({"Items":["0+1+0+0",")" + longEntry + R"("]})", false},        // the row count refused
        {R"({"Items":["0+1+0+0","1"]})" + std::string(60000, ' '), true},  // and echoed
        {std::string(10 * 1024 * 1024, ' '), false},                       // refused unparsed
    };
    WriteLevel(3, R"({"Items":["0+2+0+5","0+2+1+5","2"]})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        WriteLevel(0, c.text);
        Start();
        Frames(1);
        EXPECT_EQ(grid().rows.size(), c.played ? 1u : 2u);
        for (auto& l : capture->lines())
            EXPECT_LE(l.text.size(), 2 * LevelFile::kQuotedBytes) << l.text.substr(0, 200);
        Stop();
    }
}

TEST_F(GameTest, MissingFileFallsBackToThreeAndAMissingFallbackBuildsNothingAndNeverWins) {
    WriteLevel(3, R"({"Items":["0+2+0+5","1"]})");
    // Unlike a refused file, a missing one moves the player: the stored index changes from 7 to 3.
    Start({}, {{"LEVELINDEX", 7}});
    Frames(1);
    EXPECT_EQ(level().levelIndex, 3);
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 3);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 7"), 0);
    EXPECT_EQ(LiveGroups(), 1);

    std::filesystem::remove(root / "assets" / "LevelsData" / "Level3.json");
    world->LoadSceneNow("NewScene");
    // Cleared after the scene is loaded and before the frame that builds the board, so the error
    // found below belongs to the missing fallback and not to the first half of the test.
    capture->Clear();
    Frames(1);
    EXPECT_TRUE(grid().rows.empty());
    EXPECT_TRUE(LoggedError());
    Play("wait 6");
    EXPECT_FALSE(controller().gameIsWon) << "an empty board that was never built is no win";
    EXPECT_EQ(world->store().GetInt("LEVEL", 1), 1);
}

TEST_F(GameTest, WithoutAnyLevelFileThePlayerIsToldWhereTheyAreMissingAndNothingIsStored) {
    // The first argument is the asset root, here a folder that does not exist. LEVEL is stored but
    // LEVELINDEX is not, so finding the key afterwards would mean that the failed load had written
    // it.
    Start((root / "nowhere").string(), {{"LEVEL", 5}});
    Play("wait 3");
    EXPECT_FALSE(world->store().HasKey("LEVELINDEX")) << "the next start plays on where the player left off";
    EXPECT_EQ(level().levelIndex, 0);
    const engine::Notices::Notice* fatal = world->Get<engine::Notices>().Fatal();
    ASSERT_NE(fatal, nullptr);
    EXPECT_NE(fatal->detail.find("the game's level files are missing"), std::string::npos) << fatal->detail;
    EXPECT_NE(fatal->detail.find((root / "nowhere" / "LevelsData").string()), std::string::npos)
        << fatal->detail;
    EXPECT_EQ(world->Get<engine::Notices>().Current(), fatal) << "it stays";

    // A fallback that is there but no level file is just as unusable.
    WriteLevel(3, "not a level");
    Start();
    Play("wait 1");
    EXPECT_FALSE(world->store().HasKey("LEVELINDEX"));
    ASSERT_NE(world->Get<engine::Notices>().Fatal(), nullptr);
    EXPECT_NE(world->Get<engine::Notices>().Fatal()->detail.find("LevelsData/Level3 is not a level file"),
              std::string::npos);
}

TEST_F(GameTest, ADamagedStoreIsMovedAsideAndThePlayerToldWhereItWasKeptOnce) {
    WriteLevel(0, R"({"Items":["0+1+0+1","1"]})");
    // These bytes are no database, so opening the store fails. The file's new name begins with
    // "store.db.damaged", and the rest of the name is left open here, so the test searches the
    // folder for the prefix.
    std::ofstream(root / "data" / "store.db") << std::string(4096, 'x');
    Start();
    auto& notices = world->Get<engine::Notices>();
    const engine::Notices::Notice* said = notices.Current();
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->kind, engine::Notices::Kind::Info);
    std::string kept;
    for (auto& entry : std::filesystem::directory_iterator(root / "data"))
        if (entry.path().filename().string().rfind("store.db.damaged", 0) == 0) kept = entry.path().string();
    ASSERT_FALSE(kept.empty()) << "moved aside, not deleted";
    EXPECT_NE(said->detail.find(kept), std::string::npos) << said->detail;
    EXPECT_EQ(notices.Fatal(), nullptr) << "the game goes on";
    Play("wait 9");
    EXPECT_EQ(notices.Current(), nullptr) << "said for a while, not for ever";
    Start();
    EXPECT_EQ(world->Get<engine::Notices>().Current(), nullptr) << "the fresh store is sound: said once";
}

// Four empty rows are a built board with nothing left to clear, which is a win. The missing
// fallback above leaves no rows at all, and that must not win.
TEST_F(GameTest, OnlyTheRowCountBuildsEmptyRowsAndWinsAtOnce) {
    WriteLevel(0, R"({"Items":["4"]})");
    Start();
    Frames(2);
    EXPECT_EQ(grid().rows.size(), 4u);
    EXPECT_TRUE(controller().gameIsWon);
}

TEST(JsonHelperTest, WritesTheLevelFileShape) {
    std::vector<std::string> items{"", "2+3+1+1", "3"};
    EXPECT_EQ(Velloren::JsonHelper::ToJson(items), R"({"Items":["","2+3+1+1","3"]})");
    engine::Log log;
    log.SetEchoToStderr(false);
    // Reading back what was written shows that writer and reader agree: the empty item is dropped,
    // the last item becomes the row count 3, and the one entry left has width 3, its second field.
    auto file = LevelFile::Read(Velloren::JsonHelper::ToJson(items), "x", log);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rowCount, 3);
    ASSERT_EQ(file->entries.size(), 1u);
    EXPECT_EQ(file->entries[0].width, 3);
}

TEST(LevelFileQuote, KeepsShortTextsAndCutsLongOnesBetweenCharacters) {
    // A text of exactly 400 bytes is kept whole; the cut starts at 401. In the last case 399
    // letters, a two-byte character and one more letter make 402 bytes. A cut at 400 would split
    // the character, so 399 bytes are kept, and the count given is that of the full text.
    const std::string a400(LevelFile::kQuotedBytes, 'a');
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"0+1+0+0", "0+1+0+0"},
        {a400, a400},
        {a400 + "b", a400 + "... (401 bytes)"},
        // A two-byte character across the cut is left out whole.
        {a400.substr(1) + "\xc3\xa9" + "b", a400.substr(1) + "... (402 bytes)"},
    };
    for (auto& c : cases) EXPECT_EQ(LevelFile::Quote(c.text), c.quoted) << c.text.size();
}

// Space around the number and one leading sign are accepted. Exponents, fractions, separators, a
// space after the sign and values too large for an int give no value, and so does an empty text,
// which therefore cannot be mistaken for 0.
TEST(LevelFileNumbers, ParseLikeTheStandardIntegerParser) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"12", 12},
                 {" 7 ", 7},
                 {"+3", 3},
                 {"-4", -4},
                 {"", std::nullopt},
                 {"1e2", std::nullopt},
                 {"1.0", std::nullopt},
                 {"1,000", std::nullopt},
                 {"+-1", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"- 1", std::nullopt}};
    for (auto& c : cases) EXPECT_EQ(LevelFile::ParseInt(c.text), c.value) << c.text;
}
