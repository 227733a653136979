/*
 * Strips rich text tags by joining the text of the runs RichText::Parse returns.
 */
#include "engine/Label.h"

#include "engine/RichText.h"

namespace engine {

std::string Label::PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const TextRun& run : RichText::Parse(text)) out += run.text;
    return out;
}

}  // namespace engine
