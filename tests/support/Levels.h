#pragma once

// Level texts more than one test file plays. Named apart from each file's own constants, so
// that sources batched into one unit for the build never meet two of a name.
namespace testlevels {

// The first shipped level: a board one drag wins.
inline constexpr const char* kOneMoveWin = R"({"Items":["0+3+0+1","4+4+0+2","5+1+1+3","2"]})";

}  // namespace testlevels
