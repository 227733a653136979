/*
 * Turns the text of a level file into checked numbers. Read parses the JSON into GridData, takes
 * the last item as the row count, then splits each earlier item into column, width, row and
 * colour. Faults fall into two classes: those that refuse the whole file, and a bad single entry,
 * which is logged, counted in `skipped` and left out. Entries that reach the result therefore lie
 * inside the board, though groups may still overlap; BoardModel::FromLevelFile tests for that.
 */
#include "game/board/LevelFile.h"

#include <cctype>
#include <charconv>

#include "engine/Json.h"
#include "engine/Log.h"
#include "game/board/GridData.h"
#include "rules/BoardRules.h"

namespace Velloren {

std::optional<int> LevelFile::ParseInt(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string_view s = text.substr(b, e - b);
    // std::from_chars takes a minus sign but no plus, so one plus is removed by hand. " +7 " gives
    // 7, while "+-7" and "++7" give none.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s[0] == '-' || s[0] == '+')) return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // An error code covers overflow and text without digits; an early end covers trailing
    // characters, as in "7x".
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::string LevelFile::AssetPath(int index) { return "LevelsData/Level" + std::to_string(index); }

// Empty parts are kept: "3++1" gives "3", "" and "1", and an empty text gives one empty part. The
// views point into `s`, so its text must outlive them.
std::vector<std::string_view> LevelFile::Split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

std::string LevelFile::Quote(std::string_view text) {
    if (text.size() <= kQuotedBytes) return std::string(text);
    // The text is longer than this here, so text[cut] can be read.
    size_t cut = kQuotedBytes;
    // Not inside a character of several bytes, so the line stays valid UTF-8.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::optional<LevelFile> LevelFile::Read(std::string_view text, const std::string& fileName,
                                         engine::Log& log) {
    // Parsed, a large text of empty entries costs many times its size.
    if (text.size() > kMaxBytes) {
        log.Error("level file " + fileName + " refused: " + std::to_string(text.size()) +
                  " bytes, more than the " + std::to_string(kMaxBytes) + " a level file may have");
        return std::nullopt;
    }
    GridData data;
    std::string error = engine::Json::Read(text, data);
    if (!error.empty()) {
        log.Error("level file " + fileName + " refused: " + error);
        return std::nullopt;
    }
    if (data.Items.empty()) {
        log.Error("level file " + fileName + " refused: Items holds no entries");
        return std::nullopt;
    }
    // The row count comes first because the row check of every entry depends on it.
    auto rows = ParseInt(data.Items.back());
    if (!rows || *rows < 0 || *rows > kMaxRows) {
        log.Error("level file " + fileName + " refused: the row count \"" + Quote(data.Items.back()) +
                  "\" is not a whole number from 0 to " + std::to_string(kMaxRows));
        return std::nullopt;
    }

    LevelFile file;
    file.rowCount = *rows;
    // Blocks per row so far, counted over the accepted entries.
    std::vector<int> rowBlocks(static_cast<size_t>(file.rowCount), 0);
    // Stops before the last item, which is the row count.
    for (size_t i = 0; i + 1 < data.Items.size(); ++i) {
        const std::string& item = data.Items[i];
        // An empty entry is passed over without an error line and does not count as skipped.
        if (item.empty()) continue;
        const std::string entry = "entry " + std::to_string(i) + " \"" + Quote(item) + "\"";
        auto fields = Split(item, '+');
        std::optional<int> v[4];
        // Fields after the fourth are ignored: "0+2+1+3+9" reads as column 0, width 2, row 1,
        // colour 3.
        if (fields.size() >= 4)
            for (int k = 0; k < 4; ++k) v[k] = ParseInt(fields[k]);
        bool numbers = fields.size() >= 4 && v[0] && v[1] && v[2] && v[3];
        LevelEntry e;
        if (numbers) e = {*v[0], *v[1], *v[2], *v[3]};
        // A group wider than a row is a row of more blocks than its cells, like two groups
        // that add up to more: wherever it would stand, the file is no level.
        if (numbers && e.width > BoardRules::kColumns) {
            log.Error("level file " + fileName + " refused: " + entry + " is a group of " +
                      std::to_string(e.width) + " blocks, more than the " +
                      std::to_string(BoardRules::kColumns) + " cells of a row");
            return std::nullopt;
        }
        // The lower and upper bounds on column and width are tested before they are added, so the
        // sum cannot overflow. The row test also keeps the index into rowBlocks valid.
        bool inRange = numbers && e.column >= 0 && e.column <= BoardRules::kLastColumn && e.width >= 1 &&
                       e.column + e.width <= BoardRules::kColumns && e.row >= 0 && e.row < file.rowCount &&
                       e.color >= 0;
        if (!inRange) {
            log.Error("level file " + fileName + ": " + entry + " skipped: it must be column (0-" +
                      std::to_string(BoardRules::kLastColumn) +
                      ") + width (1 or more, column + width at most " + std::to_string(BoardRules::kColumns) +
                      ") + row (0 to " + std::to_string(file.rowCount - 1) + ") + colour (0 or more)");
            ++file.skipped;
            continue;
        }
        // More blocks than a row has cells cannot be a level, only a cost: groups piled on one
        // cell are paired with each other by the physics, each with each.
        if ((rowBlocks[static_cast<size_t>(e.row)] += e.width) > BoardRules::kColumns) {
            log.Error("level file " + fileName + " refused: row " + std::to_string(e.row) +
                      " holds more than " + std::to_string(BoardRules::kColumns) + " blocks (" + entry + ")");
            return std::nullopt;
        }
        file.entries.push_back(e);
    }
    return file;
}

}  // namespace Velloren
