/*
 * Checks text files, assets and JSON, the first two against real files in a temporary folder.
 * Writing a file and reading JSON return an error text, while loading an asset returns an
 * optional.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Assets.h"
#include "engine/Files.h"
#include "engine/Json.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// One Fields list serves both reading and writing. The default of 7 tells an untouched count from
// one set to 0.
struct Record {
    std::vector<std::string> Items;
    int count = 7;
    template <class V>
    void Fields(V& v) {
        v.Field("Items", Items);
        v.Field("count", count);
    }
};

}  // namespace

TEST(Files, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    testsupport::TempDir temp("files");
    const fs::path& d = temp.path();
    // The test never creates "sub", so the write has to.
    std::string path = (d / "sub" / "Level3.json").string();
    EXPECT_EQ(Files::WriteTextAtomic(path, "first version, longer than the second"), "");
    EXPECT_EQ(Files::WriteTextAtomic(path, "second"), "");
    EXPECT_EQ(Files::ReadText(path), "second");
    int entries = 0;
    // A temporary file left beside the target would make this 2.
    for (auto& e : fs::directory_iterator(d / "sub")) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
    fs::create_directories(d / "taken");
    EXPECT_NE(Files::WriteTextAtomic((d / "taken").string(), "x"), "") << "a folder in the way is an error";
    EXPECT_TRUE(fs::is_directory(d / "taken"));
}

TEST(Assets, LoadsByPathWithoutExtensionAndStaysInsideTheRoot) {
    testsupport::TempDir temp("files");
    const fs::path& d = temp.path();
    fs::create_directories(d / "root/LevelsData");
    std::ofstream(d / "root/LevelsData/Level0.json") << "{}";
    std::ofstream(d / "secret.json") << "outside";
    Assets assets((d / "root").string());
    EXPECT_EQ(assets.LoadText("LevelsData/Level0"), "{}");
    EXPECT_EQ(assets.LoadText("LevelsData/Level1"), std::nullopt);
    // This leads to the secret.json written beside the root, so nullopt means the path was
    // refused, not that the file was absent. The absolute path below names the same file.
    EXPECT_EQ(assets.LoadText("../secret"), std::nullopt);
    EXPECT_EQ(assets.LoadText((d / "secret").string()), std::nullopt);
}

TEST(Json, ReadsFieldsByNameAndReportsWrongShapes) {
    Record r;
    // The unknown key "other" is skipped without an error.
    EXPECT_EQ(Json::Read(R"( { "Items" : ["a", ""], "other": 1 } )", r), "");
    EXPECT_EQ(r.Items, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(r.count, 7) << "absent keys keep their field";
    EXPECT_EQ(Json::Write(r), R"({"Items":["a",""],"count":7})");
    Record bad;
    EXPECT_NE(Json::Read(R"({"Items":[1]})", bad), "");
    EXPECT_NE(Json::Read("[]", bad), "");
    EXPECT_NE(Json::Read("{", bad), "");
    EXPECT_NE(Json::Read(R"({"count":1.5})", bad), "");
}
