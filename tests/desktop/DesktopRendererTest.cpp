/*
 * Draws small scenes into an offscreen picture and judges the renderer by single pixels of it. A
 * scene goes through Load, which builds its objects, Frame, which steps the world, and Render,
 * which paints the world as it then stands. World points are turned into output pixels through the
 * scene's main camera, and colours are told apart by wide thresholds, so shading and rounding do
 * not matter. The picture keeps the last Render, so a pixel read says nothing about changes made
 * since.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EngineFixture.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Notices.h"
#include "engine/ShapeRegistry.h"
#include "engine/Slider.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/UIRect.h"
#include "engine/desktop/DrawList.h"
#include "engine/desktop/OffscreenRenderer.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
// Values that poison arithmetic: every ordered comparison with NaN is false, so a check such as
// "size <= 0" lets it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The camera sees 16 units top to bottom: 60 output pixels a unit at 540 x 960.
void AddCamera(World& w) {
    w.CreateObject({.name = "Camera", .position = {0, 0, -10}}).AddComponent<Camera>().orthographicSize = 8;
}

// Returns the renderer rather than the object, so that a caller can change one more property in
// the same statement, such as the pivot or the sprite. A null parent leaves the rect at the top of
// the scene, where its position is a world position.
SpriteRenderer& AddRect(World& w, GameObject* parent, Vec3 position, Color color, Vec2 size, int order = 0) {
    auto& o = w.CreateObject({.name = "Rect", .parent = parent, .position = position});
    auto& s = o.AddComponent<SpriteRenderer>();
    s.sprite = MakeSprite("Rect", "rect", color);
    s.size = size;
    s.sortingOrder = order;
    return s;
}

// Channels run from 0 to 255. Pure red passes with room to spare, while red dimmed below 200 does
// not, which the notice test counts on.
bool IsRed(OffscreenRenderer::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool IsBlue(OffscreenRenderer::Pixel p) { return p.b > 200 && p.r < 60 && p.g < 60; }

class DesktopRendererTest : public EngineTest {
protected:
    // The output pixel at a world point.
    OffscreenRenderer::Pixel At(float x, float y) {
        // The first step needs a main camera, so a scene without one cannot be read this way; the
        // button test maps screen points itself. The casts then cut to the pixel that holds the
        // point.
        Vec3 s = Camera::Main(*world)->WorldToScreenPoint({x, y, 0});
        Vec2 o = view.view().ToOutput(s.xy());
        return view.PixelAt(static_cast<int>(o.x), static_cast<int>(o.y));
    }
    // Kept for the whole test, so the scenes a test loads one after another are painted by the
    // same renderer.
    OffscreenRenderer view;
};

}  // namespace

TEST_F(DesktopRendererTest, SpritesFollowMirroredAndTurnedParents) {
    struct Case {
        const char* what;
        Vec3 parentScale;
        float parentTurn;
        Vec2 inside, outside;  // world points
    } cases[] = {
        // A 2 x 0.5 rect whose pivot is its lower-left corner, its object at (1, 1).
        {"upright", {1, 1, 1}, 0, {2.5f, 1.25f}, {0.5f, 1.25f}},
        // Its position mirrors with the parent, and the rect grows the other way.
        {"mirrored in y", {1, -1, 1}, 0, {2.5f, -1.25f}, {2.5f, -0.75f}},
        {"mirrored in x", {-1, 1, 1}, 0, {-2.5f, 1.25f}, {-0.5f, 1.25f}},
        {"turned a quarter", {1, 1, 1}, 90, {-1.25f, 2.5f}, {2.5f, 1.25f}},
    };
    for (const Case& c : cases) {
        Load([&](World& w) {
            AddCamera(w);
            auto& parent = w.CreateObject({.name = "Parent", .scale = c.parentScale});
            parent.SetLocalRotation(c.parentTurn);
            AddRect(w, &parent, {1, 1, 0}, kRed, {2, 0.5f}).pivot = {0, 0};
        });
        Frame();
        view.Render(*world);
        EXPECT_TRUE(IsRed(At(c.inside.x, c.inside.y))) << c.what;
        EXPECT_FALSE(IsRed(At(c.outside.x, c.outside.y))) << c.what;
    }
}

// The red square reaches 1 unit from the centre and the blue one 2, so (0, 0) shows which is on
// top and (1.5, 1.5) that the lower one is drawn at all.
TEST_F(DesktopRendererTest, SortingOrderEnabledAndInterfaceOnTop) {
    Load([](World& w) {
        AddCamera(w);
        // Made first but ordered higher: drawn over the blue one.
        AddRect(w, nullptr, {0, 0, 0}, kRed, {2, 2}, 5);
        AddRect(w, nullptr, {0, 0, 0}, kBlue, {4, 4}, 1);
        AddRect(w, nullptr, {3, 3, 0}, kRed, {1, 1}).SetEnabled(false);
        // Interface covers every sprite, whatever their orders.
        AddRect(w, nullptr, {-3, -3, 0}, kRed, {1, 1}, 1000);
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        auto& panel = w.CreateObject({.name = "Panel", .parent = &canvas});
        auto& r = panel.AddComponent<UIRect>();
        r.anchoredPosition = {-360, -360};  // screen pixels from the centre: world (-3, -3)
        // At 120 screen pixels a unit (-360 for -3) this is 2 units, so the panel covers -4 to -2
        // both ways and hides the whole 1 x 1 sprite behind it.
        r.sizeDelta = {240, 240};
        panel.AddComponent<Image>().color = kBlue;
    });
    Frame();
    view.Render(*world);
    EXPECT_TRUE(IsRed(At(0, 0)));
    EXPECT_TRUE(IsBlue(At(1.5f, 1.5f)));
    EXPECT_FALSE(IsRed(At(3, 3)));
    EXPECT_TRUE(IsBlue(At(-3, -3)));
}

// Apart from one message, the check is that three frames of this scene can be stepped and painted
// to the end. Each object has one kind of bad value, so an early way out for one must not keep the
// others from being reached.
TEST_F(DesktopRendererTest, BadContentIsSkippedNotFatal) {
    Load([](World& w) {
        AddCamera(w);
        AddRect(w, nullptr, {0, 0, 0}, kRed, {kNaN, 1});
        AddRect(w, nullptr, {kInf, 0, 0}, kRed, {1, 1});
        AddRect(w, nullptr, {0, 0, 0}, {kNaN, 0, 0, 1}, {1, 1});
        AddRect(w, nullptr, {0, 0, 0}, kRed, {1, 1}).sprite = nullptr;
        AddRect(w, nullptr, {0, 0, 0}, kRed, {1e9f, 1e9f}).gameObject().SetName("Huge");
        AddRect(w, nullptr, {0, 0, 0}, kRed, {1e-6f, 3}).sprite =
            MakeSprite("Odd", "no such shape", kRed, 12345);
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        auto text = [&](const char* name, std::string value, float size) {
            auto& o = w.CreateObject({.name = name, .parent = &canvas});
            o.AddComponent<UIRect>().sizeDelta = {400, 100};
            auto& l = o.AddComponent<Label>();
            l.text = std::move(value);
            l.fontSize = size;
            return &o;
        };
        // Holds a two-byte UTF-8 lead with no second byte, two bytes that UTF-8 never uses, a
        // colour that is not hexadecimal and a size beyond a 32-bit integer.
        text("Broken", "caf\xc3 \xff\xfe <color=#zz>x</color> <size=99999999999>y</size>", 40);
        text("NaN", "size", kNaN);
        text("Huge", std::string(2000, 'W'), 1e8f);
        text("Endless", "rect", 40)->GetComponent<UIRect>()->sizeDelta = {kInf, kNaN};
        auto& field = w.CreateObject({.name = "Field", .parent = &canvas});
        field.AddComponent<UIRect>().sizeDelta = {300, 80};
        field.AddComponent<TextInput>().text = std::string(500, 'x');
        auto& fill = w.CreateObject({.name = "Fill", .parent = &canvas});
        fill.AddComponent<UIRect>();
        auto& image = fill.AddComponent<Image>();
        image.fill = Image::Fill::Radial;
        image.fillAmount = kNaN;
        fill.AddComponent<Slider>().maxValue = kNaN;
    });
    // Counts across all three frames, so the expected 1 means that the message is given once and
    // not again on every frame.
    LogCapture log(world->log());
    for (int i = 0; i < 3; ++i) {
        Frame();
        view.Render(*world);
    }
    EXPECT_EQ(log.Count("sprite on Huge is too large to draw (over 64 screens across); it is not drawn"), 1);
}

TEST_F(DesktopRendererTest, AButtonLooksPressedOnlyWhenAReleaseWouldClickIt) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        auto& button = w.CreateObject({.name = "Button", .parent = &canvas});
        button.AddComponent<UIRect>().sizeDelta = {400, 160};
        button.AddComponent<Button>();
    });
    const Screen& screen = world->screen();
    const Vec2 centre{static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2};
    // The button is 160 tall and so ends 80 from its centre; 500 is well clear of it.
    const Vec2 away{centre.x, centre.y + 500};
    // The column of pixels through the button, where its face sinks when pressed.
    auto face = [&] {
        // The Frame comes first so that pointer events given since the last call are taken in
        // before the picture is painted.
        Frame();
        view.Render(*world);
        std::vector<int> column;
        // Samples 61 points, from 40 screen pixels beyond one edge of the button to 40 beyond the
        // other, so a face that shifts changes the column even where its colour is even.
        for (float dy = -120; dy <= 120; dy += 4) {
            Vec2 o = view.view().ToOutput({centre.x, centre.y + dy});
            auto p = view.PixelAt(static_cast<int>(o.x), static_cast<int>(o.y));
            // Packs the three channels into one number, so that two columns compare as plain
            // vectors.
            column.push_back(p.r + 256 * p.g + 65536 * p.b);
        }
        return column;
    };
    Input& input = world->Get<Input>();
    const auto resting = face();
    input.PointerDown(centre);
    EXPECT_NE(face(), resting) << "pressed on it";
    input.PointerUp(away);
    EXPECT_EQ(face(), resting);
    // Pressed elsewhere and dragged onto it, a release would not click it: it stays up.
    input.PointerDown(away);
    // Called for its Frame alone: the press is taken in while the pointer is still away, before
    // the move onto the button.
    face();
    input.PointerMove(centre);
    EXPECT_EQ(face(), resting);
    input.PointerUp(centre);
}

TEST_F(DesktopRendererTest, TheBackdropShowsWhereverTheSceneLeavesTheScreenBare) {
    // A shape that covers its rect when opaque; told apart from the backdrop by its hue.
    ShapeArt cover;
    cover.opaque = true;
    world->Get<ShapeRegistry>().Add("sky", cover);
    auto backdrop = [](OffscreenRenderer::Pixel p) { return p.b > p.r + 30; };
    auto sky = [](OffscreenRenderer::Pixel p) { return p.r > p.b + 60; };
    struct Case {
        const char* what;
        Vec2 size;  // of an opaque background at the centre; 0 x 0: none
        bool cornerBare;
    } cases[] = {
        {"no background", {0, 0}, true}, {"half the screen", {9, 8}, true}, {"all of it", {20, 20}, false}};
    // The view is 9 x 16 units, so (-4.4, 7.8) lies just inside its top left corner. A 9 x 8
    // background reaches y 4 and leaves that corner bare; 20 x 20 covers it.
    for (const Case& c : cases) {
        Load([&](World& w) {
            AddCamera(w);
            if (c.size.x > 0) {
                auto& s = AddRect(w, nullptr, {0, 0, 0}, kRed, c.size, -100);
                s.sprite = MakeSprite("Sky", "sky", kRed);
            }
        });
        Frame();
        view.Render(*world);
        EXPECT_EQ(backdrop(At(-4.4f, 7.8f)), c.cornerBare) << c.what;
        if (c.size.x > 0) {
            EXPECT_TRUE(sky(At(0, 0))) << c.what;
        }
    }
}

TEST_F(DesktopRendererTest, NoticesShowOverTheDimmedGameForAsLongAsTheyLast) {
    Load([](World& w) {
        AddCamera(w);
        AddRect(w, nullptr, {0, 0, 0}, kRed, {20, 20});
    });
    Frame();
    // Renders without a Frame, so looking takes no game time and a notice shows in the first
    // picture after it is posted.
    auto shown = [&] {
        view.Render(*world);
        return !IsRed(At(-4, 7.5f));  // a corner, away from the words: dimmed under a notice
    };
    EXPECT_FALSE(shown());
    auto& notices = world->Get<Notices>();
    notices.Post(Notices::Kind::Info, "Hello", "a line of detail", 0.5);
    EXPECT_TRUE(shown());
    // The 40 frames must add up to more than the 0.5 the notice was given, which takes steps
    // longer than 0.0125.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_FALSE(shown()) << "its time is up";
    // Given far more time than passes here, so only the dismissal can be what removes it.
    notices.Post(Notices::Kind::Info, "Again", "", 10);
    notices.DismissInfo();
    EXPECT_FALSE(shown()) << "dismissed";
    notices.Post(Notices::Kind::Fatal, "Cannot go on", "the reason");
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_TRUE(shown()) << "a fatal notice stays";
}

TEST_F(DesktopRendererTest, AFrameLeavesNothingOfTheLastOneInTheBarsOrTheGameArea) {
    // A wider output than the game: bars left and right. Only the bars are cleared; every
    // pixel of the game area must still be painted afresh.
    OffscreenRenderer wide(700, 960);
    Load([](World& w) {
        AddCamera(w);
        AddRect(w, nullptr, {0, 0, 0}, kRed, {100, 100});
    });
    Frame();
    wide.Render(*world);
    // Nothing red is left in this scene, so a red pixel in the second picture can only come from
    // the first.
    Load(AddCamera);
    Frame();
    wide.Render(*world);
    // A 540 wide game in 700 leaves bars of 80, so the columns are 0, 79, 80, 350, 619, 620 and
    // 699: both ends of each bar, and the edges and middle of the game.
    const Rect area = wide.view().outputArea();
    for (int y : {0, 480, 959})
        for (int x : {0, static_cast<int>(area.x) - 1, static_cast<int>(area.x), 350,
                      static_cast<int>(area.x + area.w) - 1, static_cast<int>(area.x + area.w), 699})
            EXPECT_FALSE(IsRed(wide.PixelAt(x, y))) << x << "," << y;
}

TEST_F(DesktopRendererTest, AKeptPictureShownTurnedMatchesOnePaintedTurned) {
    // A picture that is not the same turned: its left half filled. Kept, it is painted turned
    // into its texture; not kept, it is painted turned every frame. Both must agree.
    auto leftHalf = [](const ShapeArt::Call& c) {
        // Works in the frame's own coordinates and lets At place the corners, so the same code
        // paints upright or turned.
        const ArtFrame& f = c.frame;
        const Vec2 quad[4] = {f.At(0, 0), f.At(f.w * 0.5f, 0), f.At(f.w * 0.5f, f.h), f.At(0, f.h)};
        c.drawing.FillPolygon(quad, 4, c.color);
    };
    ShapeArt kept, painted;
    kept.paint = painted.paint = leftHalf;
    kept.holdsStill = true;
    world->Get<ShapeRegistry>().Add("kept", kept);
    world->Get<ShapeRegistry>().Add("painted", painted);
    auto picture = [&](const char* shape) {
        Load([&](World& w) {
            AddCamera(w);
            auto& s = AddRect(w, nullptr, {0, 0, 0}, kRed, {2, 1});
            s.sprite = MakeSprite(shape, shape, kRed);
            s.gameObject().SetLocalRotation(30);
        });
        Frame();
        view.Render(*world);
        std::vector<bool> red;
        // Samples lie 0.05 units, or 3 pixels, apart. The turned 2 x 1 rect reaches at most 1.12
        // from its centre, so 1.2 takes in all of it.
        for (float y = -1.2f; y <= 1.2f; y += 0.05f)
            for (float x = -1.2f; x <= 1.2f; x += 0.05f) red.push_back(IsRed(At(x, y)));
        return red;
    };
    const auto a = picture("kept"), b = picture("painted");
    int differing = 0, shown = 0;
    // The half picture has an area of 1 square unit, about 400 samples at 0.0025 each, so roughly
    // 40 may differ. The lower bound on shown keeps two empty pictures from passing as equal.
    for (size_t i = 0; i < a.size(); ++i) {
        differing += a[i] != b[i];
        shown += b[i];
    }
    EXPECT_GT(shown, 100);
    // Edges may fall either side of a sample.
    EXPECT_LT(differing, shown / 10) << shown;
}
