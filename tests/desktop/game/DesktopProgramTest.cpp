#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/StoreFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Child;
using testsupport::Outcome;
using testsupport::ReadFile;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string d;
    while (std::getline(dirs, d, ':'))
        if (!d.empty() && access((fs::path(d) / program).c_str(), X_OK) == 0) return true;
    return false;
}

class DesktopProgram : public ::testing::Test {
protected:
    Outcome Velloren(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), VELLOREN_BINARY);
        return Child(args, dir, {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"}, input).Wait();
    }
    testsupport::TempDir temp{"desktop"};
    fs::path dir = temp.path();
};

// A windowed run's command line. Under the sanitizers the window draws with the CPU
// renderer: Mesa's OpenGL leaves allocations behind at exit that are not the game's.
std::vector<std::string> Windowed(std::vector<std::string> args) {
#ifdef __SANITIZE_ADDRESS__
    args.push_back("--software");
#endif
    return args;
}

// A PNG's width and height from its header; 0 x 0 when the file is no PNG.
std::pair<int, int> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        int v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

}  // namespace

TEST_F(DesktopProgram, HelpVersionAndBadOptions) {
    Outcome help = Velloren({"--help"});
    EXPECT_EQ(help.status, 0);
    // Every option on a line of its own.
    for (const char* option :
         {"--headless", "--script", "--assets", "--data-dir", "--seed", "--scene", "--fullscreen",
          "--no-pause", "--software", "--quit-after", "--developer", "--editor", "--help", "--version"})
        EXPECT_NE(help.out.find("\n  " + std::string(option) + " "), std::string::npos) << option;

    Outcome version = Velloren({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velloren ", 0), 0u) << version.out;

    EXPECT_NE(help.out.find("--scene NAME        first scene, one of: LevelEditor, NewScene"),
              std::string::npos)
        << help.out;

    fs::create_directories(dir / "folder");
    for (std::vector<std::string> bad : {std::vector<std::string>{"--no-such-option"},
                                         {"--quit-after"},
                                         {"--quit-after", "soon"},
                                         {"--quit-after", "-1"},
                                         {"--script", "play.txt"},
                                         {"--scene", "Nowhere"},
                                         {"--headless", "--data-dir", "", "--script", "-"},
                                         {"--headless", "--script", (dir / "folder").string()}}) {
        Outcome r = Velloren(bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_NE(Velloren({"--script", "play.txt"}).err.find("--script needs --headless"), std::string::npos);
    EXPECT_NE(Velloren({"--scene", "Nowhere"}).err.find("one of: LevelEditor, NewScene"), std::string::npos);
    EXPECT_NE(Velloren({"--headless", "--script", (dir / "folder").string()}).err.find("is a folder"),
              std::string::npos);
}

// The script is checked whole before it runs, from a file (read again as it runs) as from
// standard input: a bad last line stops the run before its first snapshot.
TEST_F(DesktopProgram, ABadScriptLineRunsNothingFromAFileOrStandardInput) {
    const std::string script = "dump\nwait 1\ndump\nframes many\n";
    std::ofstream(dir / "play.txt") << script;
    const std::string data = (dir / "data").string();
    for (const auto& [source, in] :
         {std::pair<std::string, std::string>{(dir / "play.txt").string(), ""}, {"-", script}}) {
        Outcome r = Velloren({"--headless", "--script", source, "--data-dir", data}, in);
        EXPECT_EQ(r.status, 2) << source;
        EXPECT_TRUE(r.out.empty()) << source;
        EXPECT_NE(r.err.find("script line 4"), std::string::npos) << r.err;
    }
    // The good part alone runs from the file, read as it runs: two snapshots.
    std::ofstream(dir / "play.txt") << "dump\nwait 1\ndump\n";
    Outcome good = Velloren({"--headless", "--script", (dir / "play.txt").string(), "--data-dir", data});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(std::count(good.out.begin(), good.out.end(), '\n'), 2) << good.out;
}

TEST_F(DesktopProgram, HeadlessScreenshotsArePngsAtTheLogicalSize) {
    fs::path shot = dir / "board.png";
    Outcome r = Velloren({"--headless", "--script", "-", "--data-dir", (dir / "data").string()},
                         "wait 2.5\nscreenshot " + shot.string() + "\nscreenshot " +
                             (dir / "no/such/folder/x.png").string() + "\ndump\n");
    EXPECT_EQ(PngSize(ReadFile(shot)), std::make_pair(540, 960));
    // A screenshot that cannot be written is an error line; the run goes on and then fails.
    EXPECT_NE(r.out.find("no screenshot written"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 1) << r.err;
}

TEST_F(DesktopProgram, TheWindowWithoutLevelFilesEndsInFailureSayingWhereTheyAreMissing) {
    Outcome r = Velloren(Windowed({"--assets", (dir / "nowhere").string(), "--data-dir",
                                   (dir / "data").string(), "--quit-after", "0.5"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the game's level files are missing from " + (dir / "nowhere/LevelsData").string()),
              std::string::npos)
        << r.err;
}

TEST_F(DesktopProgram, WithoutASoundDeviceTheWindowSaysSoInOneLine) {
    // ALSA with an empty configuration has no device on any machine, and complains on its
    // own when asked for one.
    std::ofstream(dir / "alsa.conf") << "";
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=alsa",
                                 "ALSA_CONFIG_PATH=" + (dir / "alsa.conf").string()};
    Outcome r =
        Child(Windowed({VELLOREN_BINARY, "--data-dir", (dir / "data").string(), "--quit-after", "0.3"}), dir,
              env)
            .Wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
    int said = 0;
    for (size_t at = r.err.find("no sound device"); at != std::string::npos;
         at = r.err.find("no sound device", at + 1))
        ++said;
    EXPECT_EQ(said, 1) << r.err;
}

TEST_F(DesktopProgram, TheWindowedGameRunsUnderXvfbAndQuitsCleanly) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    // A display of our own: Xvfb picks a free number and writes it to the pipe.
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t xvfb = fork();
    if (xvfb == 0) {
        close(pipeFd[0]);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(pipeFd[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(pipeFd[1]);
    std::string number;
    char c;
    while (read(pipeFd[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFd[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    std::vector<std::string> env{"DISPLAY=:" + number, "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> options{"--data-dir", (dir / "data").string()};
#ifdef __SANITIZE_ADDRESS__
    // The system's D-Bus library and Mesa's OpenGL leave allocations behind at exit; they
    // are not the game's leaks. The software renderer keeps OpenGL out of the process.
    std::ofstream(dir / "lsan.supp") << "leak:libdbus-1.so\n";
    env.push_back("LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string());
    options.push_back("--software");
#endif
    auto command = [&](std::vector<std::string> args) {
        args.insert(args.begin(), VELLOREN_BINARY);
        args.insert(args.end(), options.begin(), options.end());
        return args;
    };
    fs::create_directories(dir / "timed");
    fs::create_directories(dir / "stopped");

    // Asked to quit after two seconds, it plays and exits with 0.
    Outcome timed = Child(command({"--quit-after", "2"}), dir / "timed", env).Wait();
    EXPECT_EQ(timed.status, 0) << timed.err;
    EXPECT_NE(timed.err.find("window closed after"), std::string::npos) << timed.err;

    // SIGTERM, the way a session manager asks, ends it cleanly too.
    {
        Child game(command({}), dir / "stopped", env);
        for (int i = 0; i < 300 && game.Err().find("LOADED LEVEL") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        game.Signal(SIGTERM);
        Outcome stopped = game.Wait();
        EXPECT_EQ(stopped.status, 0) << stopped.err;
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
}

namespace {

// The store file's values as another program reads them.
std::string StoreValue(const fs::path& db, const std::string& key) {
    auto values = testsupport::StoreFileValues(db.string());
    auto it = values.find(key);
    return it == values.end() ? "none" : std::to_string(it->second);
}

fs::perms Mode(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

}  // namespace

TEST_F(DesktopProgram, OneGamePerDataFolderAndAKilledOneLeavesItToTheNext) {
    // A folder the game makes, two levels deep, and a store in it from an earlier run.
    const fs::path data = dir / "made" / "data";
    ASSERT_EQ(Velloren({"--headless", "--script", "-", "--data-dir", data.string()}, "set LEVEL 4\n").status,
              0);
    const std::vector<std::string> env{"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=offscreen"};
    fs::create_directories(dir / "first");
    Child first(Windowed({VELLOREN_BINARY, "--data-dir", data.string(), "--no-pause", "--quit-after", "120"}),
                dir / "first", env);
    // Its install reported, it holds the folder.
    auto reported = [&] {
        return first.Err().find("attribution client started") != std::string::npos &&
               fs::exists(data / "attribution-install");
    };
    for (int i = 0; i < 600 && !reported(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(reported()) << first.Err();

    // What the game makes is the player's alone, the store's log and its index among it.
    const auto owner = fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(Mode(dir / "made"), fs::perms::owner_all);
    EXPECT_EQ(Mode(data), fs::perms::owner_all);
    for (const char* file : {"store.db", "store.db-wal", "store.db-shm", "analytics.jsonl", "install-id",
                             "attribution-install", "velloren.lock"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(data / file));
        EXPECT_EQ(Mode(data / file), owner);
    }

    const std::string installId = ReadFile(data / "install-id");
    Outcome headless =
        Velloren({"--headless", "--script", "-", "--data-dir", data.string()}, "set ZZ 1\ndump\n");
    EXPECT_EQ(headless.status, 1);
    EXPECT_NE(headless.err.find("velloren: The game is already running: Another copy of the game is using " +
                                data.string()),
              std::string::npos)
        << headless.err;
    EXPECT_EQ(headless.out, "") << "nothing ran";
    Outcome window = Velloren(Windowed({"--data-dir", data.string(), "--quit-after", "0.5"}));
    EXPECT_EQ(window.status, 1);
    EXPECT_NE(window.err.find("The game is already running"), std::string::npos) << window.err;

    first.Signal(SIGKILL);
    first.Wait();
    EXPECT_EQ(StoreValue(data / "store.db", "ZZ"), "none") << "the second copy wrote nothing";
    EXPECT_EQ(ReadFile(data / "install-id"), installId);
    // The killed copy's lock went with it.
    Outcome next = Velloren({"--headless", "--script", "-", "--data-dir", data.string()}, "set ZZ 2\n");
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(StoreValue(data / "store.db", "ZZ"), "2");
}

TEST_F(DesktopProgram, AStoreAnotherProgramKeepsFromBeingReadStopsTheStartAndIsLeftAsFound) {
    const fs::path data = dir / "data";
    ASSERT_EQ(Velloren({"--headless", "--script", "-", "--data-dir", data.string()}, "set LEVEL 7\n").status,
              0);
    // Read before the lock is taken: closing any descriptor of a file lets go of the
    // process's locks on it.
    const std::string before = ReadFile(data / "store.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "store.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    Outcome r = Velloren({"--headless", "--script", "-", "--data-dir", data.string()}, "set LEVEL 1\ndump\n");
    sqlite3_close(other);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("velloren: Your saved progress cannot be read now: The game cannot read " +
                         (data / "store.db").string() + ": another program holds a lock on it."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_TRUE(ReadFile(data / "store.db") == before) << "the store is as it was found";
    EXPECT_EQ(StoreValue(data / "store.db", "LEVEL"), "7");
}
