#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/desktop/TextRenderer.h"

using engine::TextRenderer;

namespace {

struct Wrap : ::testing::Test {
    TextRenderer text{nullptr};
    TextRenderer::Style style;
    void SetUp() override {
        if (!text.ok()) GTEST_SKIP() << text.error();
        style.fontSize = 40;
    }
    float W(const std::string& s) { return text.Width(s, style); }
};

}  // namespace

TEST_F(Wrap, AParagraphEndsOnTwoWordsWhereTheyFitAndWordsTiedByANoBreakSpaceStayTogether) {
    const std::string tip = "Eight blocks across clear it and pay coins";
    // Greedy, "coins" would stand alone on the last line.
    const float width = W("Eight blocks across clear it and pay") + 2;
    auto lines = text.Lines(tip, width, style);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "pay coins");
    for (auto& l : lines) EXPECT_LE(W(l), width) << l;

    // Where the two do not fit together the word stays alone; a line break of the text's own
    // is no wrap to balance.
    const float narrow = W("coins") + 2;
    lines = text.Lines("pay coins", narrow, style);
    EXPECT_EQ(lines, (std::vector<std::string>{"pay", "coins"}));
    lines = text.Lines("Fill a row\nnow", W("Fill a row now") + 50, style);
    EXPECT_EQ(lines, (std::vector<std::string>{"Fill a row", "now"}));

    // The level selector's caption keeps its number with its words.
    const std::string caption = "You have reached level\u00A020";
    lines = text.Lines(caption, W("You have reached level") + 4, style);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("20"), lines.back().size() - 2);
    EXPECT_NE(lines.back().find("level"), std::string::npos);
}
