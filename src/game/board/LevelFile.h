#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace Velloren {

// One group entry of a level file: "column+width+row+colour".
struct LevelEntry {
    int column = 0;
    int width = 0;
    int row = 0;
    int color = 0;

    bool operator==(const LevelEntry&) const = default;
};

// A level file as read: its row count and its valid group entries in file order.
struct LevelFile {
    // The tallest board the game scene can show on its portrait screen (GameLayout); taller
    // files are refused like any other bad file.
    static constexpr int kMaxRows = 16;
    // More than any board of kMaxRows rows needs, even written with white space to spare:
    // a larger text is refused before it is parsed.
    static constexpr size_t kMaxBytes = 64 * 1024;
    // How much of a level text or entry a log line quotes.
    static constexpr size_t kQuotedBytes = 400;

    // The largest level file index: the level shown is one more, which must still be an int.
    static constexpr int kMaxIndex = 2147483646;

    int rowCount = 0;
    std::vector<LevelEntry> entries;
    // Group entries left out as bad: a writer of the file would lose them.
    int skipped = 0;

    // Reads a level text. A text that is not a level file at all (larger than kMaxBytes, no
    // JSON object with an array of strings under "Items", no items, a row count that is not a
    // whole number from 0 to kMaxRows, a row with more blocks than its cells, one entry alone
    // included) gives none, with an error line naming `fileName`. A bad group entry is skipped
    // with an error line naming the file and the entry; the rest is kept.
    static std::optional<LevelFile> Read(std::string_view text, const std::string& fileName,
                                         engine::Log& log);
    // `text` as a log line quotes it: whole up to kQuotedBytes, else its start and its size.
    static std::string Quote(std::string_view text);

    // The asset path of level file `index`: "LevelsData/Level{index}".
    static std::string AssetPath(int index);
    // The parts of `text` between the separators; one part more than there are separators.
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    // A whole decimal number as the standard integer parser reads it: white space around, an
    // optional sign, digits, nothing else; none otherwise or when it leaves 32 bits.
    static std::optional<int> ParseInt(std::string_view text);
};

}  // namespace Velloren
