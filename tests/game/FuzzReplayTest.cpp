/*
 * Replays stored input files as ordinary tests, one per table row: each gathers its target's files
 * from two folders and expects the entry point to return an empty string for every one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "targets/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* name;  // the folder under fuzz/corpus and fuzz/regressions
    std::string (*entry)(std::string_view);
};

const Target kTargets[] = {
    {"level_file", fuzztargets::LevelFileText},
    {"script", fuzztargets::ScriptText},
    {"store", fuzztargets::StoreFile},
    {"json", fuzztargets::JsonRecord},
};

class FuzzReplay : public ::testing::TestWithParam<Target> {};

}  // namespace

// The seeds, and every input a fuzzer ever failed on, go through the fuzzer's own entry point.
TEST_P(FuzzReplay, SeedsAndFoundFailuresAreHandled) {
    const Target& target = GetParam();
    std::vector<fs::path> inputs;
    for (const char* kind : {"corpus", "regressions"}) {
        fs::path dir = fs::path(VELLOREN_SOURCE_DIR) / "fuzz" / kind / target.name;
        // Either folder may be absent; iterating a missing one would throw.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    // Directory iteration order is unspecified, so sorting keeps failures in a steady order.
    std::sort(inputs.begin(), inputs.end());
    // Without this, a misspelled folder name would pass with nothing replayed.
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << target.name;
    for (const fs::path& input : inputs) EXPECT_EQ(target.entry(testsupport::ReadFile(input)), "") << input;
}

// The name becomes the test's suffix, such as "/json", so it must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Readers, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });
