#include "engine/desktop/DesktopRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/ArtFrame.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/ColorMath.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Notices.h"
#include "engine/ShapeRegistry.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "engine/desktop/ButtonPainter.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/FocusRingPainter.h"
#include "engine/desktop/ImagePainter.h"
#include "engine/desktop/LabelPainter.h"
#include "engine/desktop/PictureCache.h"
#include "engine/desktop/SliderPainter.h"
#include "engine/desktop/SpriteAges.h"
#include "engine/desktop/TextInputPainter.h"
#include "engine/desktop/TextRenderer.h"
#include "engine/desktop/WidgetCall.h"

namespace engine {

namespace {

// What shows where the scene leaves the screen bare, when the game registers no backdrop.
constexpr Color kBackdrop{0.12f, 0.19f, 0.34f, 1};
constexpr Color kLetterbox{0.025f, 0.03f, 0.06f, 1};
// A sprite more screens across than this is a mistake in the scene, not a picture.
constexpr float kMaxScreens = 64;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// The sprite's rect seen through the camera: mirrors undone so the picture stays upright,
// skew dropped, rotation kept.
bool SpriteFrame(const SpriteRenderer& r, const Camera& camera, ArtFrame& out) {
    const Affine m = r.gameObject().localToWorld();
    const float x0 = -r.pivot.x * r.size.x, y0 = -r.pivot.y * r.size.y;
    auto project = [&](float x, float y) { return camera.WorldToScreenPoint(m.Apply({x, y, 0})).xy(); };
    Vec2 o = project(x0, y0);
    Vec2 u = project(x0 + r.size.x, y0) - o;
    Vec2 v = project(x0, y0 + r.size.y) - o;
    if (Cross(u, v) < 0) {
        // Undo the mirror on the axis that is flipped, so the picture stays upright: a board
        // mirrored in y flips v, a character turned to face left (x scale -1) flips u.
        if (u.x < 0) {
            o = o + u;
            u = u * -1.0f;
        } else {
            o = o + v;
            v = v * -1.0f;
        }
    }
    float w = u.Length(), h = v.Length();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return false;
    Vec2 ex = u * (1 / w);
    out = {o, ex, {-ex.y, ex.x}, w, h, r.size.x != 0 ? w / std::abs(r.size.x) : h};
    return true;
}

Rect Bounds(const ArtFrame& f) {
    Vec2 c[4] = {f.At(0, 0), f.At(f.w, 0), f.At(0, f.h), f.At(f.w, f.h)};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether the sprite, drawn over its frame as a picture of `art`, hides everything of `area`
// behind it.
bool Covers(const ArtFrame& frame, const SpriteRenderer& s, const ShapeArt* art, const Rect& area) {
    if (!art || !art->opaque || !(Mul(s.sprite->color, s.color).a >= 1) || std::abs(frame.ex.y) > 1e-6f)
        return false;
    // Projection leaves float noise at the edges; far less than a pixel shows nothing.
    constexpr float kSliver = 0.01f;
    const Rect b = Bounds(frame);
    return b.x <= area.x + kSliver && b.y <= area.y + kSliver && b.x + b.w >= area.x + area.w - kSliver &&
           b.y + b.h >= area.y + area.h - kSliver;
}

// A turned screen-space object: its rect before the turn, about the same centre, and the turn
// in degrees counter-clockwise. False for an object that is not turned.
bool TurnedRect(const GameObject& o, const UIRect& rect, Rect& out, float& degrees) {
    const Affine m = o.localToWorld();
    const Vec2 ex{m.m[0][0], m.m[1][0]}, ey{m.m[0][1], m.m[1][1]};
    degrees = std::atan2(ex.y, ex.x) / kDegToRad;
    if (!(std::abs(degrees) > 0.01f) || !std::isfinite(degrees)) return false;
    const Rect local = rect.localRect();
    const Vec3 c = m.Apply({local.x + local.w * 0.5f, local.y + local.h * 0.5f, 0});
    const float w = local.w * ex.Length(), h = local.h * ey.Length();
    out = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    return true;
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Whether the renderer's copies can be made by the Compositor: SDL's software renderer, over a
// surface that is known.
bool Composites(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || SDL_strcmp(info.name, "software") != 0) return false;
    return surface || SDL_RenderGetWindow(renderer);
}

}  // namespace

struct DesktopRenderer::Impl final : ShapeArt::Parts {
    Impl(SDL_Renderer* r, SDL_Surface* s)
        : renderer(r),
          surface(s),
          composites(Composites(r, s)),
          list(r),
          text(r, composites),
          pictures(r, composites) {}

    void Draw(World& world);
    void DrawSprites(World& world);
    bool recordOrder = false;
    int shownW = 0, shownH = 0;
    std::vector<std::string> drawOrder;
    void DrawInterface(World& world);
    // Hands each widget of the object and its children to the painter of its kind.
    void DrawTree(GameObject& o, const Rect& parentRect);
    // The overlay, or the current notice in its place.
    void DrawOverlay(World& world);
    // A shape's picture, kept when it holds still, painted afresh otherwise; the parts of
    // pictures built of other shapes come here too.
    void Draw(const ArtFrame& frame, const SpriteAsset& sprite, Color tint, float age) override;
    void DrawBackdrop(const Rect& visible);
    // Clears what lies outside the game area: inside it, the backdrop or a background that
    // covers the screen paints every pixel, so clearing it too would only cost a pass over
    // the whole output. The area's outermost pixels are cleared too, where an edge may fall
    // between pixels.
    void ClearBars(int ow, int oh) {
        const Rect a = list.view().outputArea();
        const int x0 = std::clamp(static_cast<int>(std::ceil(a.x)) + 1, 0, ow);
        const int y0 = std::clamp(static_cast<int>(std::ceil(a.y)) + 1, 0, oh);
        const int x1 = std::clamp(static_cast<int>(std::floor(a.x + a.w)) - 1, x0, ow);
        const int y1 = std::clamp(static_cast<int>(std::floor(a.y + a.h)) - 1, y0, oh);
        const int bars[4][4] = {
            {0, 0, ow, y0}, {0, y1, ow, oh - y1}, {0, y0, x0, y1 - y0}, {x1, y0, ow - x1, y1 - y0}};
        for (const auto& [x, y, w, h] : bars)
            if (w > 0 && h > 0)
                list.FillOutputRect({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                     static_cast<float>(h)},
                                    kLetterbox);
    }

    // The surface the software renderer draws into, for the Compositor, when this frame has
    // one: none for other renderers, or while the window's surface is not the output's size.
    SDL_Surface* Surface(int ow, int oh) const {
        if (!composites || SDL_GetRenderTarget(renderer)) return nullptr;
        SDL_Surface* s = surface;
        if (!s)
            if (SDL_Window* window = SDL_RenderGetWindow(renderer)) s = SDL_GetWindowSurface(window);
        return s && s->w == ow && s->h == oh ? s : nullptr;
    }

    SDL_Renderer* renderer;
    SDL_Surface* surface;
    const bool composites;
    DrawList list;
    TextRenderer text;
    PictureCache pictures;
    // The world's shapes, for the frame being drawn; nullptr: every sprite is a plain rect.
    const ShapeRegistry* shapes = nullptr;
    // The field typing goes to, for the frame being drawn.
    const TextInput* focused = nullptr;
    const GameObject* keyFocus = nullptr;
    std::string overlay;
    bool fontErrorLogged = false;
    // Objects whose sprite was refused for its size, so the log says it once.
    std::set<std::string> tooLarge;
    double now = 0;
    double realNow = 0;
};

DesktopRenderer::DesktopRenderer(SDL_Renderer* renderer, SDL_Surface* surface)
    : impl_(std::make_unique<Impl>(renderer, surface)) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

DesktopRenderer::~DesktopRenderer() = default;

void DesktopRenderer::Draw(World& world) { impl_->Draw(world); }

void DesktopRenderer::SetOverlay(std::string text) { impl_->overlay = std::move(text); }

void DesktopRenderer::DrawNextWhole() { impl_->list.DrawNextWhole(); }

const ViewFit& DesktopRenderer::view() const { return impl_->list.view(); }

float DesktopRenderer::lastRedrawn() const { return impl_->list.lastRedrawn(); }

void DesktopRenderer::SetShownOutput(int width, int height) {
    impl_->shownW = width;
    impl_->shownH = height;
}

void DesktopRenderer::RecordDrawOrder(bool on) {
    impl_->recordOrder = on;
    impl_->drawOrder.clear();
}

const std::vector<std::string>& DesktopRenderer::lastDrawOrder() const { return impl_->drawOrder; }

void DesktopRenderer::Impl::Draw(World& world) {
    drawOrder.clear();
    if (!text.ok() && !fontErrorLogged) {
        world.log().Error(text.error());
        fontErrorLogged = true;
    }
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    const Screen& screen = world.screen();
    if (shownW > 0 && shownH > 0) ow = std::min(ow, shownW), oh = std::min(oh, shownH);
    list.SetView(ViewFit::Fit(static_cast<float>(screen.width), static_cast<float>(screen.height), ow, oh));
    now = world.time().time;
    realNow = world.time().unscaledTime;
    shapes = world.Find<ShapeRegistry>();

    if (!(list.view().scale > 0)) {
        list.SetSurface(nullptr);
        list.SetClip(nullptr);
        SDL_SetRenderDrawColor(renderer, Channel(kLetterbox.r), Channel(kLetterbox.g), Channel(kLetterbox.b),
                               255);
        SDL_RenderClear(renderer);
        return;
    }
    list.SetSurface(Surface(ow, oh));
    list.SetClip(nullptr);
    ClearBars(ow, oh);
    const Rect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    // Nothing of the game spills over into the bars.
    list.SetClip(&full);
    DrawSprites(world);
    DrawInterface(world);
    DrawOverlay(world);
    list.Finish();
    list.SetClip(nullptr);
    text.EndFrame();
    pictures.EndFrame();
}

void DesktopRenderer::Impl::Draw(const ArtFrame& frame, const SpriteAsset& sprite, Color tint, float age) {
    const ShapeArt* art = shapes ? shapes->Find(sprite.shape) : nullptr;
    if (art) tint.a *= art->PulseAt(now);
    if (art && art->holdsStill)
        pictures.Draw(list, frame, sprite, *art, tint, now, shapes, *this);
    else
        ShapeRegistry::Paint(art, list, frame, sprite, tint, now, age, *this);
}

void DesktopRenderer::Impl::DrawBackdrop(const Rect& visible) {
    const ArtFrame frame = ArtFrame::FromRect(visible, visible.h);
    if (shapes && shapes->backdrop())
        Draw(frame, *shapes->backdrop(), {1, 1, 1, 1}, 0);
    else
        list.FillOutputRect(list.view().ToOutputRect(visible), kBackdrop);
}

void DesktopRenderer::Impl::DrawSprites(World& world) {
    const Screen& screen = world.screen();
    const Rect visible{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    Camera* camera = Camera::Main(world);
    if (!camera) {
        DrawBackdrop(visible);
        return;
    }
    std::vector<SpriteRenderer*> sprites = world.FindComponents<SpriteRenderer>();
    std::erase_if(sprites, [](const SpriteRenderer* s) { return !s->enabled() || !s->sprite; });
    // Equal orders keep creation order, so the picture never flickers between frames.
    std::stable_sort(sprites.begin(), sprites.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    const float largest = kMaxScreens * static_cast<float>(std::max(screen.width, screen.height));
    bool first = true;
    for (SpriteRenderer* s : sprites) {
        ArtFrame frame;
        if (!SpriteFrame(*s, *camera, frame) || !Overlaps(Bounds(frame), visible)) continue;
        if (frame.w > largest || frame.h > largest) {
            if (tooLarge.insert(s->gameObject().name()).second)
                world.log().Error("sprite on " + s->gameObject().name() + " is too large to draw (over " +
                                  std::to_string(static_cast<int>(kMaxScreens)) +
                                  " screens across); it is not drawn");
            continue;
        }
        // The backdrop shows only where the scene leaves the screen bare: a background of the
        // scene's own that covers it all would hide every pixel of it.
        const ShapeArt* art = shapes ? shapes->Find(s->sprite->shape) : nullptr;
        if (first && !Covers(frame, *s, art, visible)) DrawBackdrop(visible);
        first = false;
        float age = art && art->ages() ? world.Get<SpriteAges>().AgeOf(*s) : 0;
        Draw(frame, *s->sprite, s->color, age);
        if (recordOrder) drawOrder.push_back(s->gameObject().name());
    }
    if (first) DrawBackdrop(visible);
}

void DesktopRenderer::Impl::DrawInterface(World& world) {
    UI* ui = world.Find<UI>();
    if (!ui) return;
    focused = ui->focused();
    keyFocus = ui->keyFocus();
    const Screen& screen = world.screen();
    const Rect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    for (Canvas* canvas : ui->CanvasesInOrder()) DrawTree(canvas->gameObject(), full);
}

void DesktopRenderer::Impl::DrawTree(GameObject& o, const Rect& parentRect) {
    if (!o.activeSelf() || o.pendingDestroy()) return;
    // Objects without a rect of their own fill their parent's.
    const UIRect* rect = o.GetComponent<UIRect>();
    Rect r = rect && !o.GetComponent<Canvas>() ? rect->rect() : parentRect;
    // A rect that is not a number, or endless, has nothing to show; nor have its children.
    const float largest = kMaxScreens * std::max(list.view().virtualWidth, list.view().virtualHeight);
    if (!(std::abs(r.x) < largest && std::abs(r.y) < largest && r.w < largest && r.h < largest)) return;
    // A turned object (a tilted popup, a spinning coin) draws its picture and text turned.
    Rect turned = r;
    float degrees = 0;
    if (!rect || o.GetComponent<Canvas>() || !TurnedRect(o, *rect, turned, degrees)) {
        turned = r;
        degrees = 0;
    }
    const WidgetCall call{list, text, pictures, *this, shapes, focused, now, realNow, o, r, turned, degrees};
    const Image* image = o.GetActiveComponent<Image>();
    if (image) ImagePainter::Paint(call, *image);
    if (const Slider* slider = o.GetActiveComponent<Slider>()) SliderPainter::Paint(call, *slider);
    if (const TextInput* field = o.GetActiveComponent<TextInput>()) TextInputPainter::Paint(call, *field);
    // A button with an image wears the image as its face (ImagePainter).
    if (const Button* button = o.GetActiveComponent<Button>(); button && !image)
        ButtonPainter::Paint(call, *button);
    const Label* label = o.GetActiveComponent<Label>();
    if (label) LabelPainter::Paint(call, *label);
    if (recordOrder &&
        ((image && image->color.a > 0) || (label && !label->text.empty() && label->color.a > 0)))
        drawOrder.push_back(o.name());
    for (auto& child : o.children()) DrawTree(*child, r);
    // Over the control and all it holds, so no caption hides it.
    if (&o == keyFocus) FocusRingPainter::Paint(call);
}

void DesktopRenderer::Impl::DrawOverlay(World& world) {
    const Notices* notices = world.Find<Notices>();
    const Notices::Notice* notice = notices ? notices->Current() : nullptr;
    // The pause screen waits behind a notice that the game cannot go on, and covers any other.
    if (notice && notice->kind != Notices::Kind::Fatal && !overlay.empty()) notice = nullptr;
    if (!notice && overlay.empty()) return;
    const std::string& title = notice ? notice->title : overlay;
    const ViewFit& v = list.view();
    list.FillOutputRect(v.outputArea(), {0.02f, 0.03f, 0.08f, 0.55f});
    TextRenderer::Style style;
    style.fontSize = notice ? 80 : 110;
    style.pixelsPerUnit = v.scale;
    style.bold = true;
    style.shadow = true;
    style.color = {1, 1, 1, 0.95f};
    Rect area = v.outputArea();
    text.Draw(list, title, {area.x, area.y + area.h * 0.4f, area.w, area.h * 0.12f}, style);
    if (!notice || notice->detail.empty()) return;
    // Plain text: a file path in it is no markup.
    style.fontSize = 40;
    style.bold = false;
    style.richText = false;
    text.Draw(list, notice->detail,
              {area.x + area.w * 0.08f, area.y + area.h * 0.52f, area.w * 0.84f, area.h * 0.14f}, style);
}

}  // namespace engine
