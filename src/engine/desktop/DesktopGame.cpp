#include "engine/desktop/DesktopGame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/Audio.h"
#include "engine/Links.h"
#include "engine/Notices.h"
#include "engine/World.h"
#include "engine/desktop/DesktopEvents.h"
#include "engine/desktop/DesktopRenderer.h"
#include "engine/desktop/FrameDriver.h"
#include "engine/desktop/MixerAudioBackend.h"
#include "engine/desktop/ShownWindowSize.h"
#include "engine/desktop/SpriteAges.h"

namespace engine {

namespace {

// Whether the renderer's OpenGL is drawn by the CPU (Mesa's llvmpipe in a VM, under Xvfb):
// SDL's own software renderer then costs a fraction of the CPU time.
bool CpuDrawnOpenGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return SDL_strstr(text, "llvmpipe") || SDL_strstr(text, "softpipe") || SDL_strstr(text, "swrast");
}

// Whether this machine has no graphics device a driver could draw OpenGL with, so that any
// OpenGL would be drawn by the CPU. Asking SDL for an accelerated renderer first would load
// that OpenGL, about a tenth of a second and tens of MiB, only to fall back to SDL's own
// software renderer, which costs less CPU.
bool NoGraphicsDevice() {
#ifdef __linux__
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && SDL_strcmp(forced, "0") != 0) return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
}

}  // namespace

struct DesktopGame::Impl {
    explicit Impl(DesktopSettings s) : settings(std::move(s)) {}
    ~Impl();

    void UpdateView();
    int shownW = 0, shownH = 0, reportedW = 0, reportedH = 0;
    // Asking X what the window shows is a round trip to the server: it is asked at the start,
    // when SDL reports another size, and after the window was resized, shown or exposed.
    bool askShown = true;
    void Draw(bool paused);
    bool VsyncPaces() const;
    // False when the event asks the game to end.
    bool Apply(const SDL_Event& e);
    double Now() const {
        return static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
    }

    DesktopSettings settings;
    World* world = nullptr;
    bool videoStarted = false;
    bool gamepadsStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DesktopRenderer> drawer;
    std::unique_ptr<FrameDriver> driver;
    std::unique_ptr<DesktopEvents> events;
    bool vsync = false;
    int refreshRate = 0;
    // Frames in a row that came much faster than vsync would allow: then it does not pace.
    int fastFrames = 0;
    bool redraw = true;
    Uint64 start = 0, frequency = 1;
};

DesktopGame::Impl::~Impl() {
    if (world) {
        world->Get<Audio>().SetBackend(nullptr);
        world->Get<Links>().SetOpener(nullptr);
    }
    drawer.reset();
    // It closes the gamepads it opened, which needs their subsystem still up.
    events.reset();
    if (gamepadsStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

DesktopGame::DesktopGame(DesktopSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

DesktopGame::~DesktopGame() = default;

bool DesktopGame::Open(World& world, std::string& why) {
    Impl& m = *impl_;
    // The mouse is the mouse: no made-up touches from it. (Made-up mouse events from touches
    // are told apart by DesktopEvents.)
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Closing the window is the player's wish to quit, which the game may answer first; only
    // a signal is a quit event of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Without this, a software-rendered window uploads every frame through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool noDevice = !m.settings.softwareRenderer && NoGraphicsDevice();
    const bool softwareOnly = m.settings.softwareRenderer || noDevice;
    if (softwareOnly) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    m.videoStarted = true;
    // Pads plugged in now or later arrive as device-added events. Without them the game plays
    // on by keyboard and pointer.
    m.gamepadsStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    // The logical size, shrunk to fit the screen with room for the window's frame.
    int w = m.settings.logicalWidth, h = m.settings.logicalHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double fit = std::min({1.0, 0.92 * usable.w / w, 0.92 * usable.h / h});
        w = std::max(1, static_cast<int>(w * fit));
        h = std::max(1, static_cast<int>(h * fit));
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m.window = SDL_CreateWindow(m.settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                h, flags);
    if (!m.window) {
        why = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(m.window, 135, 240);
    if (noDevice) world.log().Info("window: no graphics device here; using the software renderer");
    Uint32 rendererFlags = softwareOnly ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    m.renderer = SDL_CreateRenderer(m.window, -1, rendererFlags | SDL_RENDERER_PRESENTVSYNC);
    if (m.renderer && CpuDrawnOpenGl(m.renderer)) {
        world.log().Info("window: OpenGL is drawn by the CPU here; using the software renderer");
        SDL_DestroyRenderer(m.renderer);
        m.renderer = nullptr;
    }
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) {
        why = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.renderer, &info);
    // The software renderer says it waits for vsync but never does.
    bool software = (info.flags & SDL_RENDERER_SOFTWARE) || SDL_strcmp(info.name, "software") == 0;
    m.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !software;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(m.window, &mode) == 0) m.refreshRate = mode.refresh_rate;
    world.log().Info(std::string("window: ") + std::to_string(w) + "x" + std::to_string(h) + ", renderer " +
                     info.name + (m.vsync ? " with vsync" : ""));

    m.world = &world;
    m.drawer = std::make_unique<DesktopRenderer>(m.renderer);
    m.driver = std::make_unique<FrameDriver>(world, m.settings.pauseWhenInactive);
    if (m.refreshRate > 0) m.driver->SetFallbackRate(m.refreshRate);
    m.events = std::make_unique<DesktopEvents>(world, *m.driver);
    world.Get<SpriteAges>();

    std::string silent;
    if (auto backend = MixerAudioBackend::Open(silent))
        world.Get<Audio>().SetBackend(std::move(backend));
    else
        world.log().Info("sound: " + silent + "; the game plays silently");
    world.Get<Links>().SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    m.frequency = std::max<Uint64>(1, SDL_GetPerformanceFrequency());
    return true;
}

void DesktopGame::Impl::UpdateView() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) ow = ww, oh = wh;
    // The layout follows what the window really shows, which a window manager that refuses a
    // full screen leaves smaller than the size SDL reports.
    int sw = shownW, sh = shownH;
    if (askShown || ww != reportedW || wh != reportedH) {
        askShown = false;
        if (!ShownWindowSize::Of(window, sw, sh)) sw = ww, sh = wh;
    }
    if (sw != shownW || sh != shownH || ww != reportedW || wh != reportedH) {
        shownW = sw, shownH = sh, reportedW = ww, reportedH = wh;
        world->log().Info("window: shows " + std::to_string(sw) + "x" + std::to_string(sh) +
                          (sw != ww || sh != wh ? " of the " + std::to_string(ww) + "x" + std::to_string(wh) +
                                                      " reported; the game fits what shows"
                                                : ""));
    }
    const Screen& screen = world->screen();
    ViewFit fit = ViewFit::FitShown(static_cast<float>(screen.width), static_cast<float>(screen.height), ow,
                                    oh, ww, wh, sw, sh);
    events->SetWindow(std::min(ww, sw), std::min(wh, sh), fit);
    drawer->SetShownOutput(fit.outputWidth, fit.outputHeight);
}

void DesktopGame::Impl::Draw(bool paused) {
    drawer->SetOverlay(paused ? "Paused\n<size=44>Return to the window to play on</size>" : "");
    drawer->Draw(*world);
    SDL_RenderPresent(renderer);
    redraw = false;
}

bool DesktopGame::Impl::VsyncPaces() const {
    if (!vsync || refreshRate <= 0 || fastFrames >= 10) return false;
    // Vsync paces the loop only when the display runs at the cap; a faster one needs waits.
    return std::abs(1.0 / driver->period() - refreshRate) <= 2.0;
}

bool DesktopGame::Impl::Apply(const SDL_Event& e) {
    // The player's first press or key after a notice for information means it has been read.
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN) {
        Notices& notices = world->Get<Notices>();
        if (const Notices::Notice* shown = notices.Current(); shown && shown->kind == Notices::Kind::Info) {
            notices.DismissInfo();
            redraw = true;
        }
    }
    switch (events->Handle(e)) {
        case DesktopEvents::Action::Quit:
            return false;
        case DesktopEvents::Action::AskToQuit:
            redraw = true;
            return !world->RequestQuit();
        case DesktopEvents::Action::ToggleFullscreen: {
            bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            redraw = true;
            askShown = true;
            drawer->DrawNextWhole();
            break;
        }
        case DesktopEvents::Action::Redraw:
            redraw = true;
            askShown = true;
            // The window's pixels may have been made anew (resized) or not kept (exposed).
            drawer->DrawNextWhole();
            break;
        case DesktopEvents::Action::None:
            break;
    }
    return true;
}

int DesktopGame::Run() {
    Impl& m = *impl_;
    if (!m.world) return 1;
    m.start = SDL_GetPerformanceCounter();
    const double quitAt = m.settings.quitAfterSeconds > 0 ? m.settings.quitAfterSeconds : 0;
    double lastFrame = -1;
    for (;;) {
        if (quitAt > 0 && m.Now() >= quitAt) break;
        m.UpdateView();
        SDL_Event e;
        if (m.driver->paused()) {
            if (m.redraw && m.driver->visible()) m.Draw(true);
            // Nothing moves while paused: sleep until an event (or the quit time) comes.
            int got = quitAt > 0
                          ? SDL_WaitEventTimeout(&e, std::max(1, static_cast<int>((quitAt - m.Now()) * 1000)))
                          : SDL_WaitEvent(&e);
            if (got && !m.Apply(e)) break;
        }
        bool running = !m.world->quitting();
        while (running && SDL_PollEvent(&e)) running = m.Apply(e);
        if (!running || m.world->quitting()) break;
        // A window exposed, shown again after being minimised or resized shows its picture at
        // once, not when the next frame is due: until then it would stand blank.
        if (m.redraw && m.driver->visible()) m.Draw(m.driver->paused());
        if (m.driver->paused()) continue;

        const bool vsyncPaces = m.VsyncPaces();
        if (!vsyncPaces) {
            double wait = m.driver->TimeToNextFrame(m.Now());
            if (wait > 0.0005) SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
        }
        double now = m.Now();
        if (vsyncPaces && lastFrame >= 0 && now - lastFrame < 0.5 * m.driver->period())
            ++m.fastFrames;
        else if (vsyncPaces)
            m.fastFrames = 0;
        lastFrame = now;
        m.driver->Step(now);
        // A frame may end the game: a button that leaves after asking the player.
        if (m.world->quitting()) break;
        if (m.driver->visible()) m.Draw(false);
    }
    m.world->log().Info("window closed after " + std::to_string(m.world->time().frameCount) + " frames in " +
                        std::to_string(static_cast<int>(m.Now())) + " s");
    return 0;
}

}  // namespace engine
