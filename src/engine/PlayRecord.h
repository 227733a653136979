#pragma once

#include <string>

namespace engine {

// One clip handed to the sound output: its name and the volume it was played at, master
// volume included.
struct PlayRecord {
    std::string clip;
    float volume;
};

}  // namespace engine
