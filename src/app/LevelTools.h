#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/board/LevelFile.h"

namespace Velloren {

// The level designer's commands of `velloren`: `solve`, `check-levels` and `generate`.
class LevelTools {
public:
    // Whether the command line names one of them (by its first word).
    static bool Handles(const std::vector<std::string>& args);
    // Runs the command; returns the program's exit status.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static std::string HelpText();

    // Shipped levels must fit the scene: no more rows than it shows.
    static constexpr int kMaxShippedRows = LevelFile::kMaxRows;
    // Level files with a higher index than this must not be won by their obvious move.
    static constexpr int kGentleLevels = 10;
    // A level must be no easier than the one this many before it, unless it is a rest.
    static constexpr size_t kCurveStep = 10;
};

}  // namespace Velloren
