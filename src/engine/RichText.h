#pragma once

#include <string_view>
#include <vector>

#include "engine/TextRun.h"

namespace engine {

// Splits a label's text at its rich text tags (<b>, <i>, <color=#rrggbb[aa]>, <size=N> and
// their closing tags). Tags that are not recognised stay in the text as written; a closing
// tag with nothing of its kind open shows nothing.
class RichText {
public:
    static std::vector<TextRun> Parse(std::string_view text, bool richText = true);
};

}  // namespace engine
