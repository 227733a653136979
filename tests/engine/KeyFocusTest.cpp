#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/Slider.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "engine/UIRect.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

GameObject& FocusRect(World& w, GameObject& parent, const char* name, Vec2 position, Vec2 size = {200, 100}) {
    auto& o = w.CreateObject({.name = name, .parent = &parent});
    auto& r = o.AddComponent<UIRect>();
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return o;
}

// A screen of controls in two rows and a column, made out of reading order, and an overlay
// canvas over it, hidden, whose shade takes every press.
//   row 1:  Left   Middle   Right(focusOrder 1)
//   row 2:  Switch          Volume (continuous)
//   below:  Field (text)
//   Locked (not interactable), under row 2; Hidden (inactive).
class KeyFocusTest : public EngineTest {
protected:
    void SetUp() override {
        Load([this](World& w) {
            auto& canvas = w.CreateObject({.name = "Canvas"});
            canvas.AddComponent<Canvas>();
            FocusRect(w, canvas, "Volume", {300, 300}).AddComponent<Slider>();
            auto& right = FocusRect(w, canvas, "Right", {300, 600}).AddComponent<Button>();
            right.focusOrder = 1;
            FocusRect(w, canvas, "Middle", {0, 620}).AddComponent<Button>().onClick.push_back([this] {
                ++middle;
            });
            FocusRect(w, canvas, "Left", {-300, 600}).AddComponent<Button>();
            auto& sw = FocusRect(w, canvas, "Switch", {-300, 300}).AddComponent<Slider>();
            sw.kind = Slider::Kind::Switch;
            sw.wholeNumbers = true;
            auto& field = FocusRect(w, canvas, "Field", {0, 0}, {500, 100}).AddComponent<TextInput>();
            field.onEndEdit.push_back([this](const std::string& t) { edits.push_back(t); });
            FocusRect(w, canvas, "Locked", {0, 150}).AddComponent<Button>().interactable = false;
            FocusRect(w, canvas, "Hidden", {0, -300}).AddComponent<Button>();
            w.FindObject("Hidden")->SetActive(false);

            auto& overlay = w.CreateObject({.name = "Overlay"});
            overlay.AddComponent<Canvas>().sortingOrder = 5;
            auto& shade = FocusRect(w, overlay, "Shade", {0, 0}, {4000, 4000}).AddComponent<Image>();
            shade.raycastTarget = true;
            FocusRect(w, overlay, "Ok", {0, -500}).AddComponent<Button>();
            overlay.SetActive(false);
            this->overlay = overlay;
        });
    }
    UI& ui() { return world->Get<UI>(); }
    Input& input() { return world->Get<Input>(); }
    void Key(engine::Key k, unsigned modifiers = kNoModifier) {
        input().KeyDown(k, modifiers);
        Frame();
    }
    std::string Focus() {
        GameObject* o = ui().keyFocus();
        return o ? o->name() : "none";
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (GameObject* o : ui().FocusOrder()) names.push_back(o->name());
        return names;
    }
    Slider& SliderOf(const char* name) { return *world->FindObject(name)->GetComponent<Slider>(); }

    Ref<GameObject> overlay;
    int middle = 0;
    std::vector<std::string> edits;
};

}  // namespace

// Reading order, rows from the top and each from the left, whatever order they were made in;
// a control's focusOrder puts it after; what cannot be pressed is never a stop.
TEST_F(KeyFocusTest, TabStepsInReadingOrderThroughNoneAndShiftTabGoesBack) {
    EXPECT_EQ(Order(), (std::vector<std::string>{"Left", "Middle", "Switch", "Volume", "Field", "Right"}));
    EXPECT_EQ(Focus(), "none");
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        Key(engine::Key::Tab);
        seen.push_back(Focus());
        EXPECT_FALSE(input().GetKeyDown(engine::Key::Tab)) << "the interface took it";
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Left", "Middle", "Switch", "Volume", "Field", "Right", "none"}));
    Key(engine::Key::Tab, kShift);
    EXPECT_EQ(Focus(), "Right");
    Key(engine::Key::Tab, kShift);
    EXPECT_EQ(Focus(), "Field");
    EXPECT_EQ(ui().focused(), world->FindObject("Field")->GetComponent<TextInput>())
        << "a field takes typing";
}

TEST_F(KeyFocusTest, ArrowsMoveTheNearestWayReturnAndSpaceWorkTheControlAndWhatFindsNothingIsLeft) {
    // With no key focus, an arrow the scene did not claim shows it on the first control.
    Key(engine::Key::Down);
    EXPECT_EQ(Focus(), "Left");
    struct Step {
        engine::Key key;
        const char* focus;
        bool taken;
    };
    for (Step s : {Step{engine::Key::Right, "Middle", true}, Step{engine::Key::Right, "Right", true},
                   Step{engine::Key::Right, "Right", false}, Step{engine::Key::Down, "Volume", true},
                   Step{engine::Key::Left, "Volume", true}, Step{engine::Key::Down, "Field", true},
                   Step{engine::Key::Up, "Switch", true}}) {
        Key(s.key);
        EXPECT_EQ(Focus(), s.focus);
        EXPECT_EQ(input().GetKeyDown(s.key), !s.taken) << s.focus;
    }
    // Left on the continuous slider stepped it a tenth down from 0: it stays at its end.
    EXPECT_EQ(SliderOf("Volume").value(), 0);
    Key(engine::Key::Return);
    EXPECT_EQ(SliderOf("Switch").value(), 1);
    Key(engine::Key::Space);
    EXPECT_EQ(SliderOf("Switch").value(), 0);
    Key(engine::Key::Right);
    EXPECT_EQ(Focus(), "Volume");
    Key(engine::Key::Right);
    EXPECT_NEAR(SliderOf("Volume").value(), 0.1f, 1e-6f);
    Key(engine::Key::Up);
    Key(engine::Key::Left);
    EXPECT_EQ(Focus(), "Middle");
    Key(engine::Key::Space);
    EXPECT_EQ(middle, 1);
    EXPECT_FALSE(input().GetKeyDown(engine::Key::Space)) << "the scene never sees the press";
}

TEST_F(KeyFocusTest, TypingByTabEndsWithReturnAndKeepsTheFocusOnTheField) {
    for (int i = 0; i < 5; ++i) Key(engine::Key::Tab);
    ASSERT_EQ(Focus(), "Field");
    ui().TypeText("abc");
    Key(engine::Key::Space);
    EXPECT_FALSE(input().GetKeyDown(engine::Key::Space)) << "typing has the keys";
    Key(engine::Key::Return);
    EXPECT_EQ(edits, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(ui().focused(), nullptr);
    EXPECT_EQ(Focus(), "Field");
    Key(engine::Key::Return);
    EXPECT_NE(ui().focused(), nullptr) << "Return on the field types into it again";
    Key(engine::Key::Up);
    EXPECT_EQ(Focus(), "Switch");
    EXPECT_EQ(edits.size(), 2u) << "leaving the field ends its edit";
}

// An overlay's shade covers what lies behind: the focus goes into it and, once it closes,
// back to the control it came from.
TEST_F(KeyFocusTest, AnOverlayTakesTheFocusAndGivesItBackEscapeAndThePointerEndIt) {
    Key(engine::Key::Tab);
    Key(engine::Key::Tab);
    ASSERT_EQ(Focus(), "Middle");
    overlay->SetActive(true);
    Frame();
    EXPECT_EQ(Focus(), "Ok");
    EXPECT_EQ(Order(), (std::vector<std::string>{"Ok"}));
    overlay->SetActive(false);
    Frame();
    EXPECT_EQ(Focus(), "Middle");

    // Escape the scene claimed is the scene's; else it ends the key focus.
    input().ClaimEscape();
    Key(engine::Key::Escape);
    EXPECT_EQ(Focus(), "Middle");
    EXPECT_TRUE(input().GetKeyDown(engine::Key::Escape));
    Key(engine::Key::Escape);
    EXPECT_EQ(Focus(), "none");
    EXPECT_FALSE(input().GetKeyDown(engine::Key::Escape));

    // Arrows the scene claims are its own while nothing has the key focus.
    input().ClaimKeyPlay();
    Key(engine::Key::Down);
    EXPECT_EQ(Focus(), "none");
    EXPECT_TRUE(input().GetKeyDown(engine::Key::Down));

    Key(engine::Key::Tab);
    ASSERT_EQ(Focus(), "Left");
    input().PointerDown({5, 5});
    Frame();
    EXPECT_EQ(Focus(), "none") << "the pointer's player needs no ring";

    // A focused control whose object goes away takes the focus with it.
    input().PointerUp({5, 5});
    Key(engine::Key::Tab);
    world->Destroy(*world->FindObject("Left"));
    Frame(2);
    EXPECT_EQ(Focus(), "none");
}
