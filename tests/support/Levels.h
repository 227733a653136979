#pragma once

// Level texts more than one test file plays. Named apart from each file's own constants, so
// that sources batched into one unit for the build never meet two of a name.
namespace testlevels {

// The first shipped level: a board one drag wins.
inline constexpr const char* kOneMoveWin = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";

// A six-row board whose last move clears three rows at once: the loudest moment, and the
// longest streak, the early levels had. Played as file 7 by kThreeRowChainWin.
inline constexpr const char* kThreeRowChain =
    R"({"Items":["0+1+0+4","1+3+0+5","5+2+0+5","7+1+0+2","0+2+1+3","3+1+1+6","5+2+1+4","0+2+2+1",)"
    R"("3+2+2+1","6+1+2+3","0+3+3+6","3+2+3+6","6+1+3+5","2+1+4+4","4+4+4+2","3+2+5+4","6+1+5+5",)"
    R"("7+1+5+1","6"]})";
// Its shortest win, as the solver's script plays it, without the dump.
inline constexpr const char* kThreeRowChainWin =
    "level 7\nframes 123\n"
    "press 5 0\nmove 4 0\nframes 6\nrelease\nframes 152\n"
    "press 3 1\nmove 2 1\nframes 6\nrelease\nframes 152\n"
    "press 3 2\nmove 2 2\nframes 6\nrelease\nframes 152\n"
    "press 6 2\nmove 7 2\nframes 6\nrelease\nframes 152\n"
    "press 2 1\nmove 5 1\nframes 16\nrelease\nframes 152\n";

}  // namespace testlevels
