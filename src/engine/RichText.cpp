/*
 * Turns tagged text into runs in a single left-to-right scan. Characters gather in one buffer, and
 * each style change first flushes that buffer as a run in the style that held until then. Opening
 * tags copy the current style, change one property and push it, so nested tags combine; closing
 * tags return to the style before their opener.
 */
#include "engine/RichText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace engine {

namespace {

struct Style {
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    float size = 0;
};

// Takes "#rrggbb" or "#rrggbbaa"; without the last pair alpha stays 255. For example "#ff8000"
// gives 1, about 0.502, 0 and 1.
std::optional<Color> HexColor(std::string_view v) {
    if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return std::nullopt;
    unsigned value[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        auto [end, ec] = std::from_chars(v.data() + 1 + i, v.data() + 3 + i, value[i / 2], 16);
        // from_chars stops quietly at the first character that is not a hex digit, so a pair such
        // as "1g" is only caught by comparing the end pointer.
        if (ec != std::errc() || end != v.data() + 3 + i) return std::nullopt;
    }
    return Color{value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f};
}

// Checks the characters before converting, since strtof alone would also take exponents, "inf" or
// leading spaces. A sign may only come first, and at least one digit is needed, so "." is refused.
std::optional<float> Number(std::string_view v) {
    if (v.empty()) return std::nullopt;
    bool digit = false;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!(c == '.' || ((c == '+' || c == '-') && i == 0)))
            return std::nullopt;
    }
    if (!digit) return std::nullopt;
    // The view may end in the middle of the text, while strtof needs a terminating zero, hence the
    // copy.
    return std::strtof(std::string(v).c_str(), nullptr);
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, bool richText) {
    std::vector<TextRun> runs;
    // The plain style at the bottom is never popped, so stack holds one entry more than open and
    // stack[i + 1] is the style pushed by open[i].
    std::vector<Style> stack{Style{}};
    // What each open tag pushed, so a closing tag only pops its own kind.
    std::vector<std::string> open;
    std::string current;
    auto emit = [&] {
        if (current.empty()) return;
        const Style& s = stack.back();
        runs.push_back({current, s.bold, s.italic, s.hasColor, s.color, s.size});
        current.clear();
    };
    auto push = [&](std::string kind, Style s) {
        emit();
        stack.push_back(s);
        open.push_back(std::move(kind));
    };
    auto pop = [&](std::string_view kind) {
        for (size_t i = open.size(); i-- > 0;)
            if (open[i] == kind) {
                // Must come before the stack shrinks, because emit reads the style from its top.
                emit();
                // Tags closed out of order close everything opened after them too.
                stack.resize(i + 1);
                open.resize(i);
                return true;
            }
        return false;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (richText && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Style s = stack.back();
                bool known = true;
                if (tag == "b") {
                    s.bold = true;
                    push("b", s);
                } else if (tag == "i") {
                    s.italic = true;
                    push("i", s);
                } else if (tag.substr(0, 6) == "color=" && HexColor(tag.substr(6))) {
                    s.hasColor = true;
                    s.color = *HexColor(tag.substr(6));
                    push("color", s);
                } else if (tag.substr(0, 5) == "size=" && Number(tag.substr(5))) {
                    s.size = *Number(tag.substr(5));
                    push("size", s);
                } else if (tag == "/b" || tag == "/i" || tag == "/color" || tag == "/size") {
                    // A closing tag is a tag either way; with nothing open it shows nothing.
                    pop(tag.substr(1));
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown tag gives up only its '<' here and the scan goes on right behind it, so in "a
        // < <b>" the real tag is still found.
        current += text[i++];
    }
    emit();
    return runs;
}

}  // namespace engine
