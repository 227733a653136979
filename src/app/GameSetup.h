#pragma once

#include <memory>
#include <string>

#include "app/Options.h"

namespace engine {
class World;
}

namespace Velloren {

// Makes the world a run of the game plays in: its folders, seed, scenes and pictures.
class GameSetup {
public:
    // The shipped asset root: Assets/Resources beside the working folder when it is there,
    // otherwise the one in the source tree this program was built from.
    static std::string DefaultAssetRoot();
    // A data folder that another copy of the game holds, or a store that cannot be read now,
    // leaves a fatal notice: the run must not start, as its writes would replace the player's
    // progress.
    static std::unique_ptr<engine::World> MakeWorld(const Options& options);
};

}  // namespace Velloren
