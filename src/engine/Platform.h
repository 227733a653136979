#pragma once

#include <string>

namespace engine {

// Facts about the machine the game runs on.
class Platform {
public:
    // The player's data folder for this game (created if missing), ending in a separator;
    // empty when the system offers none.
    static std::string UserDataDir();
};

}  // namespace engine
