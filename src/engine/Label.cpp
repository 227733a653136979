#include "engine/Label.h"

#include <cctype>

namespace engine {

namespace {

bool IsHexColor(std::string_view v) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    for (size_t i = 1; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
    return true;
}

bool IsNumber(std::string_view v) {
    if (v.empty()) return false;
    bool digit = false;
    for (size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (!(c == '.' || ((c == '+' || c == '-') && i == 0))) {
            return false;
        }
    }
    return digit;
}

// Whether the text between '<' and '>' is a tag the renderer understands.
bool IsKnownTag(std::string_view tag) {
    if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" || tag == "/size")
        return true;
    if (tag.substr(0, 6) == "color=") return IsHexColor(tag.substr(6));
    if (tag.substr(0, 5) == "size=") return IsNumber(tag.substr(5));
    return false;
}

}  // namespace

std::string Label::PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos && IsKnownTag(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace engine
