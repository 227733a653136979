/*
 * Copies the path SDL allocates into a string, then frees SDL's buffer.
 */
#include "engine/Platform.h"

#include <SDL.h>

namespace engine {

std::string Platform::UserDataDir() {
    char* path = SDL_GetPrefPath("Velloren", "Velloren");
    if (!path) return {};
    std::string out(path);
    SDL_free(path);
    return out;
}

}  // namespace engine
