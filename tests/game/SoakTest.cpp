#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "support/ChildProcess.h"
#include "support/Collector.h"
#include "support/Levels.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A two-row board that one drag wins (the first shipped level), in every file the run reaches:
// after the last file the game goes on with file 3, as it does for players.
const char* const kWin = "wait 2.5\npress 5 1\nmove 3 1\nframes 16\nrelease\nwait 1\n";
// Six drags that clear nothing; the water then takes a while to reach the character.
const char* const kLoss =
    "wait 2.5\npress 0 0\nmove 1 0\nframes 10\nrelease\nwait 1\npress 1 0\nmove 0 0\nframes 10\nrelease\n"
    "wait 1\npress 0 0\nmove 1 0\nframes 10\nrelease\nwait 1\npress 1 0\nmove 0 0\nframes 10\nrelease\n"
    "wait 1\npress 0 0\nmove 1 0\nframes 10\nrelease\nwait 1\npress 1 0\nmove 0 0\nframes 10\nrelease\n"
    "wait 24\n";
constexpr int kFirstLevel = 4;  // past the tutorial
constexpr int kSoakLevels = 1000;
constexpr int kEarly = 50;  // a snapshot every this many levels
// The memory of the first levels is the yardstick. The run's own script is read as it runs,
// so nothing of it pads the figure: the game's memory still settles, by about 1.5 MB, over the
// first thousand levels (3,000 levels end no higher), which the margin below allows for.
constexpr int kYardstick = 200;

// Plays a thousand levels in a row as a player would: four won, then one lost, and so on, each
// through its ending, with a snapshot every fifty. The rating prompt is put away when it comes up.
std::string SoakScript() {
    std::string script = "set LEVELINDEX " + std::to_string(kFirstLevel - 1) + "\nset LEVEL " +
                         std::to_string(kFirstLevel) + "\nscene NewScene\n";
    for (int played = 0, level = kFirstLevel; played < kSoakLevels; ++played) {
        const bool win = played % 5 != 4;
        if (level == 21 || level % 10 == 0) script += "frames 1\ntap RateLaterButton\n";
        script += win ? kWin : kLoss;
        script += "wait 4\n";  // the ending, and the level loaded again or the next one
        level += win;
        if ((played + 1) % kEarly == 0) script += "dump\n";
    }
    return script;
}

}  // namespace

// A thousand levels in one run: memory stays where the first fifty took it, and nothing goes wrong.
TEST(Soak, AThousandLevelsKeepMemoryFlatAndWriteNoErrorLine) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer keeps freed memory aside, so the peak says nothing here";
#endif
    testsupport::TempDir dir("soak");
    fs::create_directories(dir.path() / "assets" / "LevelsData");
    for (int i = 0; i < 4; ++i)
        std::ofstream(dir.path() / "assets" / "LevelsData" / ("Level" + std::to_string(i) + ".json"))
            << testlevels::kOneMoveWin;
    // A player who is online: the analytics events leave the queue as they are sent.
    testsupport::Collector collector;
    testsupport::Child child({VELLOREN_BINARY, "--headless", "--script", "-", "--seed", "11", "--data-dir",
                              (dir.path() / "data").string(), "--assets", (dir.path() / "assets").string(),
                              "--analytics-url", collector.url()},
                             dir.path(), {}, SoakScript());
    // The peak when the snapshot after the first kYardstick levels comes out.
    long early = 0;
    auto start = std::chrono::steady_clock::now();
    while (early == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        const std::string out = testsupport::ReadFile(dir.path() / "out");
        if (std::count(out.begin(), out.end(), '\n') >= kYardstick / kEarly)
            early = child.PeakKbSoFar();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto run = child.Wait(300);
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    ASSERT_GT(early, 0);

    // With every test running at once the late peak came out up to 7.4 % over the yardstick
    // (27,244 against 25,364 KB) where alone it stays under 5 %: the margin holds that, and a
    // leak of 3 KB a level (2.4 MB over the 800 levels after the yardstick) still shows.
    EXPECT_LT(run.peakKb, early * 110 / 100) << "peak " << run.peakKb << " KB after " << kSoakLevels
                                             << " levels, " << early << " KB after " << kYardstick;
    std::istringstream err(run.err);
    int errors = 0;
    for (std::string line; std::getline(err, line);)
        if (line.rfind("error:", 0) == 0 && ++errors <= 5) ADD_FAILURE() << line;
    EXPECT_EQ(errors, 0);
    // The run really went through a thousand levels: 800 of them won.
    std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    EXPECT_EQ(nlohmann::json::parse(last)["level"].get<int>(), kFirstLevel + 800);
    std::printf("peak: %ld KB after %d levels, %ld KB after %d\n", early, kYardstick, run.peakKb,
                kSoakLevels);
}
