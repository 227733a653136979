#include "engine/desktop/ShownWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace engine {

bool ShownWindowSize::Of(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // Looked up in the copy of Xlib that SDL loaded for itself, so the game links no X library.
    using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
    static GetAttributes get = [] {
        void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        return xlib ? reinterpret_cast<GetAttributes>(dlsym(xlib, "XGetWindowAttributes")) : nullptr;
    }();
    XWindowAttributes attributes{};
    if (!get || !get(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    if (attributes.width <= 0 || attributes.height <= 0) return false;
    width = attributes.width;
    height = attributes.height;
    return true;
#else
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

}  // namespace engine
