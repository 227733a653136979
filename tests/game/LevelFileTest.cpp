#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/Animator.h"
#include "engine/Notices.h"
#include "game/board/JsonHelper.h"
#include "game/board/LevelFile.h"
#include "game/pieces/VLBlock.h"

using gametest::GameTest;
using Velloren::LevelFile;

namespace {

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
    auto runUntil = [&](double t) {
        ASSERT_TRUE(RunUntil([&] { return world->time().time >= built + t - 1e-6; }, 10 * 60))
            << "game time stands still before " << t << " s";
    };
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
    int skipped = 0;
    for (auto& l : capture->lines())
        if (l.level == engine::LogLevel::Error && l.text.find("LevelsData/Level0") != std::string::npos &&
            l.text.find("skipped") != std::string::npos)
            ++skipped;
    EXPECT_EQ(skipped, 8);
}

TEST_F(GameTest, TextThatIsNoLevelFileFallsBackToFileThree) {
    const char* refused[] = {
        "not json at all",
        R"(["0+1+0+0","1"])",
        R"({"Items":"0+1+0+0"})",
        R"({"Items":[1,2]})",
        R"({"Items":[]})",
        R"({"NoItems":["1"]})",
        R"({"Items":["0+1+0+0","-1"]})",
        R"({"Items":["0+1+0+0","17"]})",
        R"({"Items":["0+1+0+0","two"]})",
        R"({"Items":["0+8+0+0","0+7+1+0","0+1+1+0","0+1+1+0","2"]})",  // 9 blocks in row 1
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        WriteLevel(0, text);
        WriteLevel(3, R"({"Items":["0+2+0+5","1"]})");
        Start();
        Frames(1);
        EXPECT_EQ(level().levelIndex, 3);
        EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 3);
        ASSERT_EQ(grid().rows.size(), 1u);
        EXPECT_NE(GroupAt(0, 0), nullptr);
        EXPECT_TRUE(LoggedError());
        EXPECT_EQ(LogCount("LOADED LEVEL INDEX 0"), 0);
        Stop();
        std::filesystem::remove(root / "data" / "store.db");
    }
}

TEST_F(GameTest, MissingFileFallsBackToThreeAndAMissingFallbackBuildsNothingAndNeverWins) {
    WriteLevel(3, R"({"Items":["0+2+0+5","1"]})");
    Start({}, {{"LEVELINDEX", 7}});
    Frames(1);
    EXPECT_EQ(level().levelIndex, 3);
    EXPECT_EQ(world->store().GetInt("LEVELINDEX", 0), 3);
    EXPECT_EQ(LogCount("LOADED LEVEL INDEX 7"), 0);
    EXPECT_EQ(LiveGroups(), 1);

    std::filesystem::remove(root / "assets" / "LevelsData" / "Level3.json");
    world->LoadSceneNow("NewScene");
    capture->Clear();
    Frames(1);
    EXPECT_TRUE(grid().rows.empty());
    EXPECT_TRUE(LoggedError());
    Play("wait 6");
    EXPECT_FALSE(controller().gameIsWon) << "an empty board that was never built is no win";
    EXPECT_EQ(world->store().GetInt("LEVEL", 1), 1);
}

TEST_F(GameTest, WithoutAnyLevelFileThePlayerIsToldWhereTheyAreMissingAndNothingIsStored) {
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
    auto file = LevelFile::Read(Velloren::JsonHelper::ToJson(items), "x", log);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->rowCount, 3);
    ASSERT_EQ(file->entries.size(), 1u);
    EXPECT_EQ(file->entries[0].width, 3);
}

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
