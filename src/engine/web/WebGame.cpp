/*
 * Runs the game on the page's canvas through SDL2, one browser callback at a time. Open has to
 * succeed before Run, since it makes the window, renderer, drawer, driver and event handler that a
 * tick uses. Each tick goes through Tick into Frame, which fits the view to the canvas, hands
 * SDL's events to the game, then either steps and draws it or at most repaints. The redraw flag
 * carries a wish to repaint from the resize and event steps to Draw, which clears it.
 */
#include "engine/web/WebGame.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Haptics.h"
#include "engine/Links.h"
#include "engine/Notices.h"
#include "engine/World.h"
#include "engine/desktop/DesktopEvents.h"
#include "engine/desktop/DesktopRenderer.h"
#include "engine/desktop/FrameDriver.h"
#include "engine/desktop/SpriteAges.h"
#include "engine/web/Browser.h"
#include "engine/web/WebAudioBackend.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

// Short patterns a phone's vibration can tell apart: a tick for a selection, taps that grow
// with the impact, two pulses for a success and three for a failure.
std::vector<int> PatternOf(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return {8};
        case HapticKind::LightImpact:
            return {12};
        case HapticKind::MediumImpact:
            return {20};
        case HapticKind::HeavyImpact:
            return {35};
        case HapticKind::RigidImpact:
            return {15, 20, 10};
        // The numbers alternate buzz and pause in milliseconds, as in the web's vibration
        // patterns: this one buzzes 15, rests 60 and buzzes 25, 100 ms in all.
        case HapticKind::Success:
            return {15, 60, 25};
        case HapticKind::Failure:
            return {30, 50, 30, 50, 30};
    }
    return {};
}

// Only differences between two calls are used, so it does not matter where the page's clock
// starts.
double NowSeconds() { return emscripten_get_now() / 1000.0; }

}  // namespace

struct WebGame::Impl {
    explicit Impl(DesktopSettings s) : settings(std::move(s)) {}
    ~Impl();

    static void Tick(void* self);
    void Frame(const std::function<void()>& onFrame);
    void FollowPageSize();
    void UpdateView();
    void Draw();
    void Apply(const SDL_Event& e);

    DesktopSettings settings;
    World* world = nullptr;
    // Lets the static Tick reach onFrame_. A plain pointer is enough because WebGame can be
    // neither copied nor moved.
    WebGame* owner = nullptr;
    // Set once SDL's subsystems are up, so the destructor quits them only if Open started them.
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<DesktopRenderer> drawer;
    std::unique_ptr<FrameDriver> driver;
    std::unique_ptr<DesktopEvents> events;
    bool redraw = true;
    bool drawnOnce = false;
    bool stopped = false;
    double start = 0;
    double updateSeconds = 0, drawSeconds = 0;
    // The output size in pixels that was last logged; UpdateView logs again only when it changes.
    int viewW = 0, viewH = 0;
};

// Unhooks the world first, since the world outlives this object and would otherwise keep calling
// into the page. The drawer was built on the renderer and the renderer on the window, so they go
// in that order, with SDL's subsystems last. Each step tests its handle, because Open may have
// stopped halfway.
WebGame::Impl::~Impl() {
    if (world) {
        world->Get<Audio>().SetBackend(nullptr);
        world->Get<Links>().SetOpener(nullptr);
        world->Get<Haptics>().SetBackend(nullptr);
    }
    drawer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

WebGame::WebGame(DesktopSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {
    impl_->owner = this;
}

WebGame::~WebGame() = default;

double WebGame::lastUpdateSeconds() const { return impl_->updateSeconds; }
double WebGame::lastDrawSeconds() const { return impl_->drawSeconds; }

// A failed step returns at once and leaves what was already made in Impl, where the destructor
// releases it.
bool WebGame::Open(World& world, std::string& why) {
    Impl& m = *impl_;
    // A touch is a finger, told once: no made-up mouse events from it, no touches from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("no canvas: ") + SDL_GetError();
        return false;
    }
    m.videoStarted = true;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    // A canvas without a usable CSS size, say 0 wide before layout, opens at the logical size
    // instead; FollowPageSize corrects it once the page gives a real one.
    int w = cssW >= 1 ? static_cast<int>(cssW) : m.settings.logicalWidth;
    int h = cssH >= 1 ? static_cast<int>(cssH) : m.settings.logicalHeight;
    m.window = SDL_CreateWindow(m.settings.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w,
                                h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) {
        why = std::string("no canvas: ") + SDL_GetError();
        return false;
    }
    m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to drawing in software where the browser gives no accelerated context.
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) {
        why = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m.renderer, &info);
    world.log().Info(std::string("window: page canvas ") + std::to_string(w) + "x" + std::to_string(h) +
                     ", renderer " + info.name);

    // Set only after the last step that can fail: after a failed Open it is still null, and the
    // destructor leaves the world's hooks alone.
    m.world = &world;
    m.drawer = std::make_unique<DesktopRenderer>(m.renderer);
    m.driver = std::make_unique<FrameDriver>(world, true);
    m.events = std::make_unique<DesktopEvents>(world, *m.driver);
    world.Get<SpriteAges>();

    std::string silent;
    if (auto backend = WebAudioBackend::Open(silent))
        world.Get<Audio>().SetBackend(std::move(backend));
    else
        world.log().Info("sound: " + silent + "; the game plays silently");
    world.Get<Links>().SetOpener([](const std::string& url) { return Browser::OpenTab(url); });
    world.Get<Haptics>().SetBackend([](HapticKind kind) { Browser::Vibrate(PatternOf(kind)); });
    m.start = NowSeconds();
    return true;
}

// Polls the canvas's CSS size on each tick and resizes the SDL window only when the rounded size
// differs, so an unchanged page costs two queries and no redraw.
void WebGame::Impl::FollowPageSize() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
    const int w = static_cast<int>(std::lround(cssW)), h = static_cast<int>(std::lround(cssH));
    // A collapsed canvas keeps the last good window size rather than asking SDL for an empty one.
    if (w < 1 || h < 1) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    if (w == ww && h == wh) return;
    SDL_SetWindowSize(window, w, h);
    drawer->DrawNextWhole();
    redraw = true;
}

// Works out where the letterboxed game sits and tells both the event handler and the drawer, so
// pointer positions and the picture use the same fit. The window size is in CSS pixels and the
// output size in device pixels: on a display with a ratio of 2, an 800x600 window may have a
// 1600x1200 output.
void WebGame::Impl::UpdateView() {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Without an output size, treat one window unit as one pixel.
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) ow = ww, oh = wh;
    if (ow != viewW || oh != viewH) {
        viewW = ow, viewH = oh;
        world->log().Info("window: shows " + std::to_string(ww) + "x" + std::to_string(wh) + " (" +
                          std::to_string(ow) + "x" + std::to_string(oh) + " pixels)");
    }
    const Screen& screen = world->screen();
    ViewFit fit = ViewFit::FitShown(static_cast<float>(screen.width), static_cast<float>(screen.height), ow,
                                    oh, ww, wh, ww, wh);
    events->SetWindow(ww, wh, fit);
    drawer->SetShownOutput(fit.outputWidth, fit.outputHeight);
}

void WebGame::Impl::Draw() {
    drawer->SetOverlay("");
    drawer->Draw(*world);
    SDL_RenderPresent(renderer);
    redraw = false;
    // The page is told once, and only after the first present, when there is a picture to show.
    if (!drawnOnce) {
        drawnOnce = true;
        Browser::FirstFrameDrawn();
    }
}

void WebGame::Impl::Apply(const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN) {
        Notices& notices = world->Get<Notices>();
        // Any press, touch or key closes an informational notice. The event is not used up by
        // this: it still goes to the handler below.
        if (const Notices::Notice* shown = notices.Current(); shown && shown->kind == Notices::Kind::Info) {
            notices.DismissInfo();
            redraw = true;
        }
    }
    switch (events->Handle(e)) {
        case DesktopEvents::Action::AskToQuit:
            // A page is left by closing its tab, never by a key: Escape that the game does not
            // claim for itself does nothing here, rather than stop the page's frames for good.
            break;
        case DesktopEvents::Action::Redraw:
        case DesktopEvents::Action::ToggleFullscreen:
            redraw = true;
            drawer->DrawNextWhole();
            break;
        case DesktopEvents::Action::Quit:
        case DesktopEvents::Action::None:
            break;
    }
    // A page out of focus is still in sight (the browser's own bar, another window beside it):
    // only a hidden page stops the game.
    driver->SetFocused(true);
}

// Emscripten takes a plain function pointer and one argument, hence the static function. The
// callback is read from the owner on each tick.
void WebGame::Impl::Tick(void* self) {
    auto* m = static_cast<Impl*>(self);
    m->Frame(m->owner->onFrame_);
}

void WebGame::Impl::Frame(const std::function<void()>& onFrame) {
    if (stopped) return;
    // The size and fit are brought up to date before the events are polled, so a touch that
    // arrives after a resize is mapped with the new view.
    FollowPageSize();
    UpdateView();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Apply(e);
    // Checked after the events, which may have asked to quit, and before the step, so no further
    // frame runs. The stopped flag also covers a tick that still arrives after the loop is
    // cancelled.
    if (world->quitting()) {
        stopped = true;
        emscripten_cancel_main_loop();
        world->log().Info("window closed after " + std::to_string(world->time().frameCount) + " frames in " +
                          std::to_string(static_cast<int>(NowSeconds() - start)) + " s");
        return;
    }
    const double now = NowSeconds() - start;
    // A display faster than the game's cap paints more often than the game runs.
    if (driver->paused() || driver->TimeToNextFrame(now) > 0.25 * driver->period()) {
        if (redraw && driver->visible()) Draw();
        return;
    }
    const double t0 = NowSeconds();
    driver->Step(now);
    const double t1 = NowSeconds();
    Draw();
    const double t2 = NowSeconds();
    // Stored only for ticks that stepped the game; a mere repaint leaves the last figures in place
    // and does not call onFrame.
    updateSeconds = t1 - t0;
    drawSeconds = t2 - t1;
    if (onFrame) onFrame();
}

void WebGame::Run() {
    // A rate of 0 ties the ticks to the browser's own repaints, and the final 1 makes the call
    // leave by a JavaScript exception instead of returning. The loop keeps the raw Impl pointer,
    // so this object must live as long as the loop runs.
    emscripten_set_main_loop_arg(&Impl::Tick, impl_.get(), 0, 1);
    // The browser runs the frames from here on; the call above never comes back.
    __builtin_unreachable();
}

}  // namespace engine
