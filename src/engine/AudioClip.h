#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound as mono samples in [-1, 1]; the game synthesizes its clips in code.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;
};

// Clips are shared and never change once made.
using Clip = std::shared_ptr<const AudioClip>;

}  // namespace engine
