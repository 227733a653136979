#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/RichText.h"

using engine::RichText;
using engine::TextRun;

namespace {

// Runs written compactly: text, then b/i for bold and italic, #rrggbb for a colour, @N for a size.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text;
        if (r.bold) out += " b";
        if (r.italic) out += " i";
        if (r.hasColor) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " #%02x%02x%02x", static_cast<int>(r.color.r * 255 + 0.5f),
                          static_cast<int>(r.color.g * 255 + 0.5f), static_cast<int>(r.color.b * 255 + 0.5f));
            out += hex;
            if (r.color.a < 1) out += "~";
        }
        if (r.size > 0) out += " @" + std::to_string(static_cast<int>(r.size));
        out += "]";
    }
    return out;
}

}  // namespace

TEST(RichText, TagsSplitTheTextIntoStyledRuns) {
    struct Case {
        const char* text;
        const char* runs;
    } cases[] = {
        {"LEVEL 1", "[LEVEL 1]"},
        {"<b>LEVEL COMPLETE!</b>", "[LEVEL COMPLETE! b]"},
        {"a<b>b<i>c</i></b>d", "[a][b b][c b i][d]"},
        {"<color=#ff8000>+5</color> coins", "[+5 #ff8000][ coins]"},
        {"<color=#ff800080>half</color>", "[half #ff8000~]"},
        {"<size=30>x<size=60>y</size>z</size>", "[x @30][y @60][z @30]"},
        // Unknown or malformed tags stay as written, as Label::PlainText keeps them.
        {"<u>under</u> <color=red>r</color>", "[<u>under</u> <color=red>r]"},
        {"a < b > c", "[a < b > c]"},
        {"<size=big>x", "[<size=big>x]"},
        // Closing what was never opened shows nothing; closing out of order closes what it spans.
        {"x</b>y", "[xy]"},
        {"<b>1<color=#00ff00>2</b>3</color>", "[1 b][2 b #00ff00][3]"},
        {"<b>", ""},
    };
    for (const Case& c : cases) {
        auto runs = RichText::Parse(c.text);
        EXPECT_EQ(Describe(runs), c.runs) << c.text;
        std::string shown;
        for (auto& r : runs) shown += r.text;
        EXPECT_EQ(shown, engine::Label::PlainText(c.text)) << c.text;
    }
    EXPECT_EQ(Describe(RichText::Parse("<b>raw</b>", false)), "[<b>raw</b>]");
}
