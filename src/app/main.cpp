#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Platform.h"
#include "engine/World.h"

// The game has no scene of its own yet: this starts the headless runtime on an empty scene,
// runs one second of frames and says so.
int main(int argc, char** argv) {
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) dataDir = argv[++i];
    }
    if (dataDir.empty()) dataDir = engine::Platform::UserDataDir();

    engine::WorldConfig config;
    config.storePath = dataDir.empty() ? ":memory:" : dataDir + "/store.db";
    engine::World world(config);
    world.RegisterScene("Empty", [](engine::World&) {});
    world.LoadSceneNow("Empty");
    world.RunFor(1.0);
    std::printf("velloren: headless runtime ran %lld frames of an empty scene (no game scene yet)\n",
                static_cast<long long>(world.time().frameCount));
    return 0;
}
