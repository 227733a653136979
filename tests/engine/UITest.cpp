/*
 * Drives the UI the way a player or a script does and checks layout, sliders, buttons, switches
 * and text fields. A test loads a small canvas, feeds pointer events through Input or calls the UI
 * by control name, and runs frames so that the events take effect. Expected places are screen
 * pixels with y pointing up, worked out from a reference size of 1080 x 1920. The label test at
 * the end needs no world.
 */
#include <cmath>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Slider.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/UIRect.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Both anchors are set to the same point, so sizeDelta is the full size of the rect in canvas
// units. A test that wants a stretched rect moves one anchor afterwards.
GameObject& MakeRect(World& w, GameObject& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& o = w.CreateObject({.name = name, .parent = &parent});
    auto& r = o.AddComponent<UIRect>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

// Offers an operation under the name "Hit", so that a button can be bound to it by name and the
// test can count the calls.
struct Target : Component {
    int calls = 0;
    Target() {
        BindOperation("Hit", [this] { ++calls; });
    }
};

class UITest : public EngineTest {
protected:
    Rect RectOf(const char* name) { return world->FindObject(name)->GetComponent<UIRect>()->rect(); }
    UI& ui() { return world->Get<UI>(); }
    // Press and release get a frame each, so the UI meets them as two separate events. Two
    // different places make a press that is let go elsewhere.
    void Tap(Vec2 at, Vec2 release) {
        world->Get<Input>().PointerDown(at);
        Frame();
        world->Get<Input>().PointerUp(release);
        Frame();
    }
    void Tap(Vec2 at) { Tap(at, at); }
};

void ExpectRect(Rect r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.w, expected.w, 1e-3f);
    EXPECT_NEAR(r.h, expected.h, 1e-3f);
}

}  // namespace

TEST_F(UITest, CanvasScaleFactorMatchesWidthAndHeightByLogAverage) {
    Load([](World& w) { w.CreateObject({.name = "Canvas"}).AddComponent<Canvas>(); });
    auto* canvas = world->FindComponent<Canvas>();
    struct Case {
        int width, height;
        float match, expected;
    };
    // The reference is 1080 x 1920. A 1080 x 1080 screen has the ratios 1 and 0.5625; match 0
    // takes the width's, match 1 the height's, and 0.5 gives the square root of their product,
    // 0.75, where a plain mean would give 0.78. A screen without any size falls back to 1.
    for (Case c : {Case{1080, 1920, 0.5f, 1}, Case{540, 960, 0.5f, 0.5f}, Case{1080, 1080, 0, 1},
                   Case{1080, 1080, 1, 0.5625f}, Case{1080, 1080, 0.5f, 0.75f}, Case{0, 0, 0.5f, 1}}) {
        world->screen() = {c.width, c.height};
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f)
            << c.width << "x" << c.height << " match " << c.match;
    }
}

TEST_F(UITest, RectsAreLaidOutInScreenPixelsFromTheirAnchors) {
    world->screen() = {540, 960};  // half the reference: scale 0.5
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        MakeRect(w, canvas, "Title", {0.5f, 1}, {0, -100}, {200, 100});
        auto& fill = MakeRect(w, canvas, "Fill", {0, 0}, {0, 0}, {0, 0});
        // With the anchors in opposite corners and a sizeDelta of zero, the rect covers its whole
        // parent.
        fill.GetComponent<UIRect>()->anchorMax = {1, 1};
        auto& bar = MakeRect(w, canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {400, 40});
        auto& left = MakeRect(w, bar, "Left", {0, 0.5f}, {0, 0}, {100, 40});
        // The pivot on the left edge puts that edge, not the middle, on the anchor.
        left.GetComponent<UIRect>()->pivot = {0, 0.5f};
    });
    EXPECT_EQ(world->FindObject("Canvas")->localScale(), (Vec3{0.5f, 0.5f, 1}));
    // The anchor is the top middle, (270, 960). The offset of -100 becomes -50 pixels, so the
    // centre is (270, 910); half of 100 x 50 taken off gives (220, 885).
    ExpectRect(RectOf("Title"), {220, 885, 100, 50});
    ExpectRect(RectOf("Fill"), {0, 0, 540, 960});
    // The bar is 200 x 20 pixels around (270, 480), so its left edge is at x = 170. The child
    // starts there, 50 x 20 pixels, and y is 480 - 10 = 470.
    ExpectRect(RectOf("Left"), {170, 470, 50, 20});
}

TEST_F(UITest, LayoutLeavesCodeMovesAloneUntilTheScreenChangesOrTheRectIsMarkedDirty) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        MakeRect(w, canvas, "Coin", {1, 1}, {-100, -100}, {50, 50});
    });
    GameObject* coin = world->FindObject("Coin");
    EXPECT_EQ(coin->position(), (Vec3{980, 1820, 0}));
    coin->SetPosition({300, 400, 0});
    // Several frames pass with the same screen and nothing marked, so layout must not pull the
    // coin back.
    Frame(5);
    EXPECT_EQ(coin->position(), (Vec3{300, 400, 0}));
    coin->GetComponent<UIRect>()->MarkDirty();
    // No frame runs in between: the place is already right when it is read after the marking.
    EXPECT_EQ(coin->position(), (Vec3{980, 1820, 0}));

    coin->SetPosition({300, 400, 0});
    world->screen() = {540, 960};
    Frame();
    // At scale 0.5 the offset of -100 is 50 pixels from the corner (540, 960). The new screen size
    // alone brings the coin back under the layout, and the place set by code is lost.
    EXPECT_EQ(coin->position(), (Vec3{490, 910, 0}));
    ExpectRect(RectOf("Coin"), {477.5f, 897.5f, 25, 25});
}

TEST_F(UITest, SliderNotifiesOnlyOnChangeAndRoundsWithWholeNumbers) {
    Load([](World& w) { w.CreateObject({.name = "Volume"}).AddComponent<Slider>(); });
    auto* s = world->FindComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged.push_back([&](float v) { heard.push_back(v); });
    // The second listener records the negated value, so the list shows that both were called and
    // in which order.
    s->onValueChanged.push_back([&](float v) { heard.push_back(-v); });

    s->SetValue(0.3f);
    s->SetValue(0.3f);
    s->SetValue(5);  // clamped to 1
    s->SetValue(7);  // still 1: no change
    s->SetValueWithoutNotify(0.5f);
    // Four calls of SetValue make two changes: 0.3 and the clamped 1. The 0.5 set without notice
    // is missing here, yet it is the value read next.
    EXPECT_EQ(heard, (std::vector<float>{0.3f, -0.3f, 1, -1}));
    EXPECT_FLOAT_EQ(s->value(), 0.5f);

    heard.clear();
    s->wholeNumbers = true;
    s->maxValue = 10;
    s->SetValue(2.6f);
    s->SetValue(3.4f);  // rounds to 3 again
    s->SetValue(4.5f);  // a half goes to the even neighbour
    // 2.6 becomes 3, 3.4 becomes 3 again and stays silent, and 4.5 becomes 4. The comparison for a
    // change is thus made after rounding.
    EXPECT_EQ(heard, (std::vector<float>{3, -3, 4, -4}));

    LogCapture log(world->log());
    // Not a number can be neither clamped nor rounded to a place on the slider: the old value
    // stays and one line is logged.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 4);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(UITest, ClickByNameFiresTheActiveButtonAndRefusesWhatItCannotClick) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        auto& target = w.CreateObject({.name = "Target"}).AddComponent<Target>();
        auto& play = MakeRect(w, canvas, "Play", {0.5f, 0.5f}, {0, 0}, {200, 100});
        // The button has two kinds of receiver: this operation bound by name and the onClick
        // listener added below. One click has to reach both.
        play.AddComponent<Button>().BindOperation(target, "Hit");
        MakeRect(w, canvas, "Locked", {0.5f, 0.5f}, {0, 300}, {200, 100})
            .AddComponent<Button>()
            .interactable = false;
        auto& hidden = MakeRect(w, canvas, "Hidden", {0.5f, 0.5f}, {0, -300}, {200, 100});
        hidden.AddComponent<Button>();
        hidden.SetActive(false);
    });
    int clicks = 0;
    world->FindObject("Play")->GetComponent<Button>()->onClick.push_back([&] { ++clicks; });

    EXPECT_TRUE(ui().Click("Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->FindComponent<Target>()->calls, 1);

    LogCapture log(world->log());
    // Four reasons to refuse: not interactable, not active, no such object, and an object without
    // a control. Each gives exactly one error line that names what was asked for.
    for (const char* name : {"Locked", "Hidden", "Nothing", "Canvas"}) {
        log.Clear();
        EXPECT_FALSE(ui().Click(name)) << name;
        ASSERT_EQ(log.lines().size(), 1u) << name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(name), std::string::npos) << log.lines()[0].text;
    }
    EXPECT_EQ(clicks, 1);

    // A bound target destroyed later: the click is an error line, not a crash.
    world->Destroy(*world->FindObject("Target"));
    Frame();
    log.Clear();
    // The button itself is still there, so the click counts and its listener runs; only the bound
    // operation fails, with one line.
    EXPECT_TRUE(ui().Click("Play"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(UITest, PressAndReleaseOverTheSameTopmostControlClicks) {
    Load([](World& w) {
        auto& back = w.CreateObject({.name = "Back"});
        back.AddComponent<Canvas>().sortingOrder = 0;
        MakeRect(w, back, "Under", {0.5f, 0.5f}, {0, 0}, {400, 200}).AddComponent<Button>();
        // Under spans x from 340 to 740 and Over from 540 to 740, so they overlap in the right
        // half. There the order of siblings decides.
        MakeRect(w, back, "Over", {0.5f, 0.5f}, {100, 0}, {200, 200}).AddComponent<Button>();
        auto& front = w.CreateObject({.name = "Front"});
        front.AddComponent<Canvas>().sortingOrder = 5;
        auto& shade = MakeRect(w, front, "Shade", {0.5f, 0.5f}, {0, 500}, {1080, 400});
        shade.AddComponent<Image>().raycastTarget = true;
        // The label covers the whole screen on the higher canvas. If it took presses, none of the
        // taps below would reach a button.
        MakeRect(w, front, "Label", {0.5f, 0.5f}, {0, 0}, {1080, 1920})
            .AddComponent<Label>();  // takes no presses
    });
    std::vector<std::string> clicked;
    for (const char* name : {"Under", "Over"})
        world->FindObject(name)->GetComponent<Button>()->onClick.push_back(
            [&clicked, name] { clicked.push_back(name); });

    Vec2 centre{540, 960};
    Tap(centre + Vec2{-150, 0});                        // only Under is there
    Tap(centre + Vec2{50, 0});                          // Over is the later sibling: on top
    Tap(centre + Vec2{-150, 0}, centre + Vec2{50, 0});  // released over another button
    Tap(centre + Vec2{-150, 0}, {10, 10});              // released over nothing
    EXPECT_EQ(clicked, (std::vector<std::string>{"Under", "Over"}));

    // The shade of the higher canvas takes the press and keeps it from the world.
    world->FindObject("Under")->GetComponent<UIRect>()->anchoredPosition = {0, 500};
    // Layout does not run again by itself while the screen stays the same, so the new offset
    // counts only once the rect is marked.
    world->FindObject("Under")->GetComponent<UIRect>()->MarkDirty();
    // The point (390, 1460) now lies in both Under and Shade. The canvas with sortingOrder 5 wins
    // over the one with 0, although Shade has no button to click.
    EXPECT_EQ(ui().ControlAt(centre + Vec2{-150, 500}), world->FindObject("Shade"));
    Tap(centre + Vec2{-150, 500});
    EXPECT_EQ(clicked.size(), 2u);
    // Only the label covers this corner, and it is no control.
    EXPECT_EQ(ui().ControlAt({10, 10}), nullptr);
}

TEST_F(UITest, SwitchFlipsOnClickAndSliderFollowsThePointer) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        auto& sw = MakeRect(w, canvas, "Sound", {0.5f, 0.5f}, {0, 400}, {200, 100}).AddComponent<Slider>();
        sw.kind = Slider::Kind::Switch;
        sw.wholeNumbers = true;
        sw.SetValueWithoutNotify(1);
        MakeRect(w, canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 100}).AddComponent<Slider>();
    });
    auto* sound = world->FindObject("Sound")->GetComponent<Slider>();
    auto* volume = world->FindObject("Volume")->GetComponent<Slider>();
    std::vector<float> heard;
    sound->onValueChanged.push_back([&](float v) { heard.push_back(v); });

    Tap({540, 1360});
    EXPECT_EQ(sound->value(), 0);
    EXPECT_TRUE(ui().Click("Sound"));
    // The switch starts at 1: the tap turns it to 0 and the click by name back to 1, and both
    // notify the listener.
    EXPECT_EQ(heard, (std::vector<float>{0, 1}));

    Input& input = world->Get<Input>();
    // The slider spans x from 340 to 740, so 440 gives 100 / 400 = 0.25. The value follows the
    // press at once, without waiting for the release.
    input.PointerDown({440, 960});  // a quarter of the way across
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 0.25f);
    // The pointer has left the rect, but the slider pressed first keeps following it, and the
    // value stops at its end.
    input.PointerMove({2000, 960});  // dragged past the end
    Frame();
    EXPECT_FLOAT_EQ(volume->value(), 1.0f);
    input.PointerUp({2000, 960});
    Frame();
    EXPECT_TRUE(ui().SetSliderValue("Volume", 0.4f));
    EXPECT_FLOAT_EQ(volume->value(), 0.4f);
    EXPECT_FALSE(ui().SetSliderValue("Canvas", 0.4f));
}

// The kind a control is, not its numbers, decides what a press does; the looks of the frame
// come from the UI.
TEST_F(UITest, ControlsAnswerByTheirKindAndTheUIWorksOutTheirLooks) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        // Whole numbers from 0 to 1, yet no switch: it follows the pointer.
        MakeRect(w, canvas, "Steps", {0.5f, 0.5f}, {0, 400}, {400, 100}).AddComponent<Slider>().wholeNumbers =
            true;
        auto& go = MakeRect(w, canvas, "Go", {0.5f, 0.5f}, {0, 0}, {200, 100});
        // The picture takes presses too and sits on the same object as the button; it must not
        // hide the button from a click.
        go.AddComponent<Image>().raycastTarget = true;
        go.AddComponent<Button>();
    });
    auto* steps = world->FindObject("Steps")->GetComponent<Slider>();
    GameObject* go = world->FindObject("Go");
    int clicks = 0;
    go->GetComponent<Button>()->onClick.push_back([&] { ++clicks; });

    // The slider spans x from 340 to 740, so 700 is 0.9 of the way and rounds to 1. A switch would
    // go back to 0 on the second tap.
    Tap({700, 1360});  // right of the middle
    EXPECT_EQ(steps->value(), 1);
    Tap({700, 1360});
    EXPECT_EQ(steps->value(), 1) << "a slider is not flipped by a click";
    EXPECT_FALSE(ui().Click("Steps"));
    EXPECT_TRUE(ui().Click("Go")) << "the button behind the picture on the same object";
    EXPECT_EQ(clicks, 1);

    Input& input = world->Get<Input>();
    input.PointerMove({540, 960});
    Frame();
    EXPECT_EQ(ui().hovered(), go);
    EXPECT_TRUE(go->GetComponent<Button>()->hovered());
    EXPECT_FALSE(go->GetComponent<Button>()->pressed());
    input.PointerDown({540, 960});
    Frame();
    EXPECT_EQ(ui().held(), go);
    // A control that is held no longer counts as hovered, so the two looks never show together
    // here.
    EXPECT_EQ(ui().hovered(), nullptr);
    input.PointerMove({540, 200});  // off it: a release would not click
    Frame();
    EXPECT_EQ(ui().held(), nullptr);
    input.PointerUp({540, 200});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UITest, TypingGoesToTheFocusedFieldOnly) {
    Load([](World& w) {
        auto& canvas = w.CreateObject({.name = "Canvas"});
        canvas.AddComponent<Canvas>();
        MakeRect(w, canvas, "Rows", {0.5f, 0.5f}, {0, 0}, {400, 100}).AddComponent<TextInput>().text = "0";
        MakeRect(w, canvas, "Level", {0.5f, 0.5f}, {0, 300}, {400, 100}).AddComponent<TextInput>();
    });
    auto* rows = world->FindObject("Rows")->GetComponent<TextInput>();
    auto* level = world->FindObject("Level")->GetComponent<TextInput>();

    // Text typed without a focus is dropped, not kept for the next field: the 9 does not turn up
    // in Rows below.
    ui().TypeText("9");  // nothing focused yet
    Tap({540, 960});
    EXPECT_EQ(ui().focused(), rows);
    ui().TypeText("1\n2\xC3\xA9");  // the line break is dropped
    EXPECT_EQ(rows->text, "012\xC3\xA9");
    ui().Backspace();  // removes the whole two-byte character
    EXPECT_EQ(rows->text, "012");

    // Typing by name moves the focus as well, so the Backspace calls that follow work on Level.
    // The second one finds the field empty and changes nothing.
    EXPECT_TRUE(ui().TypeInto("Level", "7"));
    EXPECT_EQ(ui().focused(), level);
    EXPECT_EQ(level->text, "7");
    ui().Backspace();
    ui().Backspace();
    EXPECT_EQ(level->text, "");

    Tap({10, 10});  // a press elsewhere ends typing
    EXPECT_EQ(ui().focused(), nullptr);
    ui().TypeText("x");
    EXPECT_EQ(rows->text, "012");
    // For a text field a click by name means taking the focus.
    EXPECT_TRUE(ui().Click("Rows"));
    EXPECT_EQ(ui().focused(), rows);
}

TEST(LabelTest, PlainTextStripsOnlyTheRichTextTags) {
    struct Case {
        const char* rich;
        const char* plain;
    };
    // A tag goes only when it is complete and its value can be read: hex colours of six or eight
    // digits and a size in numbers. A colour by name, a size in words, a lone bracket or an
    // unclosed tag stays as text.
    for (Case c : {Case{"<b>LEVEL</b> 12", "LEVEL 12"}, Case{"<color=#ff8800>+30</color>", "+30"},
                   Case{"<size=72><b>x</b></size>", "x"}, Case{"<color=#ff880080>a</color>", "a"},
                   Case{"1 < 2 > 0", "1 < 2 > 0"}, Case{"<3 <color=red>", "<3 <color=red>"},
                   Case{"<size=big>", "<size=big>"}, Case{"open <b", "open <b"}, Case{"", ""}}) {
        EXPECT_EQ(Label::PlainText(c.rich), c.plain) << c.rich;
    }
}
