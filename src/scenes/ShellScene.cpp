/*
 * Lays the menus over the game: a canvas of buttons with the hint, and the hidden overlays for
 * settings, level selection and rating. The UIManager is the hub: buttons call its operations by
 * name, and the builders store in it references to the screens and hint parts it works on.
 * MakeOverlay gives the overlays a common structure, whose object names are the paths the
 * animation clips address. Build makes the manager first and the rating prompt before the rate-us
 * screen, because later pieces bind to earlier ones. It also wraps the level's win-canvas factory,
 * so that showing that canvas triggers the hint.
 */
#include "scenes/ShellScene.h"

#include <string>

#include "engine/AnimationClip.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/ShownEvents.h"
#include "engine/Slider.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/flow/VLLevelManager.h"
#include "game/shell/LevelSelectorView.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"
#include "game/shell/VLSettings.h"
#include "game/shell/VLSwitchToggle.h"
#include "scenes/ShellWidgets.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

using engine::AnimProperty;
using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr const char* kStars = "\u2605\u2605\u2605\u2605\u2605";

// Values a key leaves out are 0, so a colour key has to pass its alpha as the fourth value or it
// comes out fully transparent.
engine::AnimKey Key(float t, float a, float b = 0, float c = 0, float d = 0) { return {t, {a, b, c, d}}; }
// Scales x and y alike and keeps z at 1; the fourth value has no part in a scale.
engine::AnimKey Scale(float t, float s) { return {t, {s, s, 1, 0}}; }

// An overlay's opening and closing: the panel pops in and out while the shade fades. For
// reduced motion ("...Calm"), the panel only fades in and out with the shade, at its own size.
std::vector<engine::AnimationClip> OverlayStates(const char* intro, const char* outro) {
    // The keys are built from the same two colours MakeOverlay paints with, so a finished opening
    // leaves the shade, and in the calm variant the panel, exactly at its resting colour and
    // alpha.
    const Color s = ShellWidgets::kShade;
    const Color p = ShellWidgets::kPanel;
    // Four clips, each calm one named after its counterpart plus "Calm" and given the same length:
    // 0.25 s to open, 0.4 s to close. The calm clips still key the scale, once, at 1: the moving
    // outro ends with the panel at scale 0, and without that key nothing in a calm opening would
    // bring it back to full size. The moving intro overshoots from 0.8 to 1.04 at 0.16 s and
    // settles at 1; the moving outro swells to 1.05 at 0.1 s before shrinking away.
    return {{std::string(intro) + "Calm",
             0.25f,
             false,
             {{"Panel", AnimProperty::LocalScale, {Scale(0, 1)}},
              {"Panel", AnimProperty::Color, {Key(0, p.r, p.g, p.b, 0), Key(0.2f, p.r, p.g, p.b, p.a)}},
              {"Shade", AnimProperty::Color, {Key(0, s.r, s.g, s.b, 0), Key(0.2f, s.r, s.g, s.b, s.a)}}}},
            {std::string(outro) + "Calm",
             0.4f,
             false,
             {{"Panel", AnimProperty::LocalScale, {Scale(0, 1)}},
              {"Panel", AnimProperty::Color, {Key(0, p.r, p.g, p.b, p.a), Key(0.4f, p.r, p.g, p.b, 0)}},
              {"Shade", AnimProperty::Color, {Key(0, s.r, s.g, s.b, s.a), Key(0.4f, s.r, s.g, s.b, 0)}}}},
            {intro,
             0.25f,
             false,
             {{"Panel", AnimProperty::LocalScale, {Scale(0, 0.8f), Scale(0.16f, 1.04f), Scale(0.25f, 1)}},
              {"Shade", AnimProperty::Color, {Key(0, s.r, s.g, s.b, 0), Key(0.2f, s.r, s.g, s.b, s.a)}}}},
            {outro,
             0.4f,
             false,
             {{"Panel", AnimProperty::LocalScale, {Scale(0, 1), Scale(0.1f, 1.05f), Scale(0.4f, 0)}},
              {"Shade", AnimProperty::Color, {Key(0, s.r, s.g, s.b, s.a), Key(0.4f, s.r, s.g, s.b, 0)}}}}};
}

// A canvas over the game, hidden until shown: a shade that keeps every press from the
// board behind it, and a panel in the middle; with states named, an animator that opens and
// closes it.
struct Overlay {
    // Both are references to objects created through the world, so the struct owns nothing and
    // serves only to pass them on while the screen is being filled.
    GameObject& root;
    GameObject& panel;
};

// The order places the canvas among the others: 12 for the buttons, 30 for the rating prompt, 40
// for settings and the level selector, 45 for the rate-us screen. Pass null for the state names to
// get an overlay without an animator; one name alone has the same effect as none.
Overlay MakeOverlay(World& w, const char* name, int order, Vec2 panelSize, const char* intro,
                    const char* outro) {
    auto& root = UiBuilder::Canvas(w, name, order, false);
    // "Shade" here and "Panel" below must match the paths in OverlayStates, or the clips find
    // nothing to animate. The shade is made first and the panel second, as siblings, so scaling
    // the panel leaves the shade at full size.
    auto& shade = UiBuilder::Fill(w, root, "Shade").AddComponent<engine::Image>();
    shade.color = ShellWidgets::kShade;
    shade.raycastTarget = true;
    auto& panel = UiBuilder::Rect(w, root, "Panel", {0.5f, 0.5f}, {0, 0}, panelSize);
    auto& face = panel.AddComponent<engine::Image>();
    face.sprite = engine::MakeSprite(std::string(name) + "Panel", "panel");
    face.color = ShellWidgets::kPanel;
    // The panel takes presses itself, so one that lands between its buttons ends there and does
    // not fall through to the shade.
    face.raycastTarget = true;
    if (intro && outro) {
        // The animator sits on the root because the clip paths name the root's children.
        auto& animator = root.AddComponent<engine::Animator>();
        animator.clips = OverlayStates(intro, outro);
        animator.defaultState = intro;
    }
    return {root, panel};
}

// The round close button in a panel's top right corner.
engine::Button& CloseButton(World& w, GameObject& panel, const char* name,
                            engine::Ref<engine::Component> target, const char* operation) {
    // Anchored to the corner, so the same offset suits a panel of any size.
    auto& button = ShellWidgets::IconButton(w, panel, name, {1, 1}, {-80, -80}, 120, ShellWidgets::kQuiet,
                                            "cross", target, operation);
    // The key focus reaches what the panel offers before the way out.
    button.focusOrder = 1;
    return button;
}

// A row of the settings panel: an icon (if any) and a name on the left, a switch on the right.
void SwitchRow(World& w, GameObject& panel, const char* name, const char* icon, const char* caption, float y,
               VLSettings::Setting setting) {
    // Stays null for a row without an icon, and is tested again below before the toggle is given a
    // picture.
    engine::Image* picture = nullptr;
    if (icon)
        picture = &ShellWidgets::Icon(
            w, UiBuilder::Rect(w, panel, (std::string(name) + "Icon").c_str(), {0, 1}, {110, y}, {120, 120}),
            icon, 120, ShellWidgets::kSoftInk);
    // A name without an icon takes the icon's room too, for the longer names.
    auto& text = icon ? UiBuilder::Text(w, panel, (std::string(name) + "Text").c_str(), {0, 1}, {410, y},
                                        {460, 110}, caption, 66, ShellWidgets::kInk)
                      : UiBuilder::Text(w, panel, (std::string(name) + "Text").c_str(), {0, 1}, {360, y},
                                        {560, 110}, caption, 60, ShellWidgets::kInk);
    // Both variants are aligned left, so the names start at a fixed edge whatever their length.
    text.align = engine::Label::Align::Left;
    // Room between the name and the switch for the name at its largest (larger text).
    auto& o = UiBuilder::Rect(w, panel, name, {1, 1}, {-150, y}, {220, 120});
    // The slider and the toggle share one object: the slider takes the input, and the toggle
    // applies it to the setting it was given.
    auto& slider = o.AddComponent<engine::Slider>();
    slider.kind = engine::Slider::Kind::Switch;
    slider.wholeNumbers = true;
    auto& toggle = o.AddComponent<VLSwitchToggle>();
    toggle.setting = setting;
    if (picture) toggle.icon = *picture;
    // The callback holds a Ref rather than a plain reference and looks the toggle up on each
    // change, so a change arriving after the toggle is gone does nothing.
    engine::Ref<VLSwitchToggle> ref(toggle);
    slider.onValueChanged.push_back([ref](float value) {
        if (VLSwitchToggle* t = ref.get()) t->Set(value);
    });
}

// Rows are placed by their distance below the panel's top edge, 170 apart from -300 to -980. The
// panel is 1330 high and the rate button sits 130 above its foot, which is 1200 below the top; a
// sixth row at -1150 would run into it, so adding one means a taller panel.
void BuildSettings(World& w, UIManager& ui) {
    Overlay o = MakeOverlay(w, "SettingsScreen", 40, {980, 1330}, "SettingsIntro", "SettingsOutro");
    UiBuilder::Text(w, o.panel, "SettingsTitle", {0.5f, 1}, {0, -110}, {600, 120}, "<b>SETTINGS</b>", 80);
    SwitchRow(w, o.panel, "SoundSwitch", "speaker", "Sound", -300, VLSettings::Setting::SoundFX);
    SwitchRow(w, o.panel, "VibrationSwitch", "vibrate", "Vibrations", -470, VLSettings::Setting::Vibrations);
    SwitchRow(w, o.panel, "ReducedMotionSwitch", nullptr, "Reduced motion", -640,
              VLSettings::Setting::ReducedMotion);
    SwitchRow(w, o.panel, "HighContrastSwitch", nullptr, "High contrast", -810,
              VLSettings::Setting::HighContrast);
    SwitchRow(w, o.panel, "LargeTextSwitch", nullptr, "Larger text", -980, VLSettings::Setting::LargeText);
    ShellWidgets::Button(w, o.panel, "RateUsButton", {0.5f, 0}, {0, 130}, {560, 140}, ShellWidgets::kCalm,
                         "\u2605  Rate us", 60, ui, "ShowRateUsScreen");
    CloseButton(w, o.panel, "SettingsCloseButton", ui, "HideSettingsScreen");
    ui.settingsScreen = o.root;
}

// Builds the tiles and hands them to the LevelSelectorView without any numbers or level state; the
// view receives the tiles, labels, colours and caption it needs to fill them in.
void BuildLevelSelector(World& w, UIManager& ui) {
    constexpr int kColumns = 5, kRows = 4;
    constexpr float kTile = 130, kGap = 22;
    Overlay o = MakeOverlay(w, "LevelSelector", 40, {860, 1000}, "Intro", "Outro");
    UiBuilder::Text(w, o.panel, "LevelSelectorTitle", {0.5f, 1}, {0, -100}, {560, 120}, "<b>LEVELS</b>", 80);
    auto& view = o.root.AddComponent<LevelSelectorView>();
    // Flat, see-through badges rather than raised buttons: the tiles show, they do not press.
    view.reachedColor = {0.25f, 0.62f, 0.45f, 0.4f};
    // The shell's accent colour with its alpha lowered from 1 to 0.75, written out channel by
    // channel for that reason.
    view.currentColor = {ShellWidgets::kAccent.r, ShellWidgets::kAccent.g, ShellWidgets::kAccent.b, 0.75f};
    for (int i = 0; i < kColumns * kRows; ++i) {
        // Counts along a row before moving down: i = 7 gives column 2 of row 1, the eighth tile.
        const int column = i % kColumns, row = i / kColumns;
        // Centres the grid across the panel and 40 above its middle, with a pitch of 130 + 22 =
        // 152. Columns run from -2 * 152 = -304 to 304; rows from 40 + 1.5 * 152 = 268 down to
        // -188. The upward shift leaves more room at the foot for the caption.
        const Vec2 at{(static_cast<float>(column) - (kColumns - 1) / 2.0f) * (kTile + kGap),
                      40 - (static_cast<float>(row) - (kRows - 1) / 2.0f) * (kTile + kGap)};
        auto& tile = UiBuilder::Rect(w, o.panel, "LevelTile", {0.5f, 0.5f}, at, {kTile, kTile});
        auto& picture = tile.AddComponent<engine::Image>();
        picture.sprite = engine::MakeSprite("LevelTile", "rect");
        // Tiles and numbers are pushed in the same pass, so equal indices in the two lists belong
        // to the same tile. Keep them in step when changing this loop.
        view.levelTiles.push_back(picture);
        auto& number = UiBuilder::Fill(w, tile, "Number").AddComponent<engine::Label>();
        number.fontSize = 60;
        view.levelNumbers.push_back(number);
    }
    view.caption = UiBuilder::Text(w, o.panel, "LevelSelectorCaption", {0.5f, 0}, {0, 110}, {760, 90}, "", 56,
                                   ShellWidgets::kSoftInk);
    CloseButton(w, o.panel, "LevelSelectorCloseButton", ui, "HideLevelSelector");
    ui.levelSelector = o.root;
}

// Takes the RateGame made by BuildRatePrompt, so the button here and the one in the prompt act on
// the same component. Its order of 45 puts it above the settings screen at 40, from which it is
// opened.
void BuildRateUs(World& w, UIManager& ui, RateGame& rate) {
    // Room for the text in three lines at its larger size between the title and the button.
    Overlay o = MakeOverlay(w, "RateUsScreen", 45, {860, 900}, "RatingScreenIntro", "RatingScreenOutro");
    UiBuilder::Text(w, o.panel, "RateUsStars", {0.5f, 1}, {0, -130}, {700, 130}, kStars, 100,
                    ShellWidgets::kGold);
    UiBuilder::Text(w, o.panel, "RateUsTitle", {0.5f, 1}, {0, -270}, {760, 110}, "<b>Rate Velloren</b>", 76);
    UiBuilder::Text(w, o.panel, "RateUsText", {0.5f, 1}, {0, -480}, {760, 260},
                    "A few stars on the store page help us a lot.", 56, ShellWidgets::kSoftInk);
    // Rating ends the overlay's visit too.
    auto& rateButton = ShellWidgets::Button(w, o.panel, "RateUsRateButton", {0.5f, 0}, {0, 150}, {520, 140},
                                            ShellWidgets::kAccent, "<b>Rate</b>", 64, rate, "RateUs");
    // A second operation on the same button, on a different target: one press both rates and
    // closes the screen. The close button below uses HideRateUsScreen instead, a separate
    // operation of the manager.
    rateButton.BindOperation(ui, "CloseRateUsScreen");
    CloseButton(w, o.panel, "RateUsCloseButton", ui, "HideRateUsScreen");
    ui.rateUsScreen = o.root;
}

// Makes the rating component on an object of its own and its prompt on a separate canvas, so the
// component does not sit on the canvas that is hidden. The prompt's buttons go straight to
// RateGame, not through the UIManager, and the reference returned lets BuildRateUs bind to the
// same component.
RateGame& BuildRatePrompt(World& w) {
    auto& rateObject = w.CreateObject({.name = "RateGame"});
    auto& rate = rateObject.AddComponent<RateGame>();
    rate.android_URL = "https://store.velloren.example/app/velloren";
    rate.iOS_URL = "https://store.velloren.example/app/velloren-ios";
    // The prompt is shown and put away at once.
    // Room for the question and its prompt in two lines each at their larger size.
    Overlay o = MakeOverlay(w, "RateAppCanvas", 30, {860, 960}, nullptr, nullptr);
    GameObject& panel = o.panel;
    UiBuilder::Text(w, panel, "RateStars", {0.5f, 1}, {0, -120}, {700, 130}, kStars, 100,
                    ShellWidgets::kGold);
    UiBuilder::Text(w, panel, "RateText", {0.5f, 1}, {0, -320}, {800, 200}, "<b>Enjoying Velloren?</b>", 72);
    UiBuilder::Text(w, panel, "RateQuestion", {0.5f, 1}, {0, -530}, {800, 160}, "Tell others on the store.",
                    56, ShellWidgets::kSoftInk);
    ShellWidgets::Button(w, panel, "RateButton", {0.5f, 0}, {-190, 140}, {340, 140}, ShellWidgets::kAccent,
                         "<b>Rate</b>", 64, rate, "RateUs");
    ShellWidgets::Button(w, panel, "RateLaterButton", {0.5f, 0}, {190, 140}, {340, 140}, ShellWidgets::kQuiet,
                         "Later", 64, rate, "RateLater");
    // Gives the component the canvas that it shows and puts away.
    rate.rateAppCanvas = o.root;
    return rate;
}

// The hint under the level label: a caption that pops and gains a tick when the level is won.
void BuildHint(World& w, GameObject& hud, UIManager& ui) {
    auto& hint = UiBuilder::Text(w, hud, "LevelHint", {0.5f, 1}, {0, -275}, {760, 90}, "Clear every block",
                                 58, ShellWidgets::kSoftInk);
    // A child of the caption, so it grows with it when the caption pops.
    auto& tick = UiBuilder::Rect(w, hint.gameObject(), "HintTick", {0, 0.5f}, {60, 0}, {90, 90}, false);
    ShellWidgets::Icon(w, tick, "tick", 90, ShellWidgets::kGreen);
    auto& animator = hint.gameObject().AddComponent<engine::Animator>();
    const Color s = ShellWidgets::kSoftInk, g = ShellWidgets::kGreen;
    // The empty path addresses the animator's own object, here the caption. OnWin ends at scale
    // 1.1 in green, so Idle keys both scale and colour to undo it; dropping either would carry the
    // winning look into the next level.
    animator.clips = {
        {"Idle",
         0.2f,
         false,
         {{"", AnimProperty::LocalScale, {Scale(0, 1)}},
          {"", AnimProperty::Color, {Key(0, s.r, s.g, s.b, s.a)}}}},
        {"OnWin",
         0.45f,
         false,
         {{"", AnimProperty::LocalScale, {Scale(0, 1), Scale(0.2f, 1.25f), Scale(0.45f, 1.1f)}},
          {"", AnimProperty::Color, {Key(0, s.r, s.g, s.b, s.a), Key(0.3f, g.r, g.g, g.b, g.a)}}}},
        // Reduced motion: the caption turns green where it stands.
        {"OnWinCalm",
         0.45f,
         false,
         {{"", AnimProperty::LocalScale, {Scale(0, 1)}},
          {"", AnimProperty::Color, {Key(0, s.r, s.g, s.b, s.a), Key(0.3f, g.r, g.g, g.b, g.a)}}}}};
    ui.levelHintText = hint;
    ui.levelHintAnimator = animator;
    ui.hintTick = tick;
}

}  // namespace

// Expects the level's text and its win-canvas factory to be set already: both are read here, and a
// factory assigned later would replace the wrapper below and leave the hint unaware of a win.
void ShellScene::Build(World& w, VLLevelManager& level) {
    auto& uiObject = w.CreateObject({.name = "UIManager"});
    auto& ui = uiObject.AddComponent<UIManager>();
    ui.levelLabelText = level.levelText;

    auto& hud = UiBuilder::Canvas(w, "ShellCanvas", 12);
    ShellWidgets::IconButton(w, hud, "SettingsButton", {1, 1}, {-100, -110}, 130, ShellWidgets::kCalm, "gear",
                             ui, "ShowSettingsScreen");
    ShellWidgets::IconButton(w, hud, "LevelSelectorButton", {0, 1}, {100, -110}, 130, ShellWidgets::kCalm,
                             "levels", ui, "ShowLevelSelector");
    BuildHint(w, hud, ui);
    // The hint starts every level idle and greets the win screen.
    auto& fresh = hud.AddComponent<engine::ShownEvents>();
    // Tied to the canvas being shown rather than called directly, so the reset runs when the
    // canvas comes up and not in the middle of building.
    fresh.onShown.push_back([ref = engine::Ref<UIManager>(ui)] {
        if (UIManager* m = ref.get()) m->ResetHint();
    });
    // The win canvas does not exist yet, so its factory is wrapped instead. The old factory is
    // moved into the lambda before the assignment takes place, so the new one calls the old and
    // not itself. With no factory set, nothing is wrapped.
    if (level.makeWinCanvas)
        level.makeWinCanvas = [make = std::move(level.makeWinCanvas),
                               ref = engine::Ref<UIManager>(ui)](World& world) {
            engine::Ref<GameObject> win = make(world);
            if (GameObject* o = win.get())
                o->AddComponent<engine::ShownEvents>().onShown.push_back([ref] {
                    if (UIManager* m = ref.get()) m->HintOnWin();
                });
            // An empty result is passed on unchanged, just without the hook, so the caller sees
            // what the original factory returned.
            return win;
        };

    // Has to come before BuildRateUs, which needs the component it returns.
    RateGame& rate = BuildRatePrompt(w);
    BuildSettings(w, ui);
    BuildLevelSelector(w, ui);
    BuildRateUs(w, ui, rate);
}

}  // namespace Velloren
