#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

// A stretch of a label's text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    // Font size in the label's units; 0 or less: the label's own size.
    float size = 0;
};

}  // namespace engine
