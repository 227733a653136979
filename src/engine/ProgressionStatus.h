#pragma once

namespace engine {

// Where a player stands in a progression (a level) when an analytics event is sent.
enum class ProgressionStatus { Start, Complete, Fail };

}  // namespace engine
