/*
 * Takes the game and the level editor through their screens with the large text setting on, and
 * checks that the labels a player sees stay inside a small output window and clear of each other.
 * A test starts a scene, plays script commands until a screen is up, then calls ExpectLaidOut
 * under that screen's name. That gathers the text rectangles through Visible and compares them in
 * output pixels. A new start in the same test needs Stop first, and the store file removed where
 * saved values must not carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "editor/EditorController.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/UI.h"
#include "engine/UIRect.h"
#include "engine/desktop/LabelPainter.h"
#include "engine/desktop/TextRenderer.h"
#include "engine/desktop/ViewFit.h"
#include "game/GameFixture.h"
#include "game/flow/VLLevelManager.h"
#include "game/hint/VLHint.h"
#include "game/shell/RateGame.h"
#include "game/shell/UIManager.h"

using namespace engine;

namespace {

const std::filesystem::path kLayoutSource = VELLOREN_SOURCE_DIR;
constexpr int kSmallWidth = 300, kSmallHeight = 534;

struct Placed {
    // The object's name followed by its text in quotes, so that a failure tells which label is
    // meant.
    std::string name;
    Rect drawn;  // output pixels, top-left origin
};

// Every screen of the game and the editor with larger text on, shown in a window of 300 x 534
// output pixels: where each label the player sees draws its text, measured by the same text
// layout that draws it.
class LargeTextLayout : public gametest::GameTest {
protected:
    void StartShipped(std::initializer_list<std::pair<const char*, int>> stored) {
        Start((kLayoutSource / "Assets/Resources").string(), stored);
    }
    // The condition is asked before each command, so the script stops as soon as the awaited
    // screen is up and its remaining moves are not played into that screen. A file that does not
    // open plays nothing, which is left to the caller's own check to notice.
    void PlayScript(const std::string& file, const std::function<bool()>& until) {
        std::ifstream in(kLayoutSource / "Assets/Solutions" / file);
        for (std::string line; std::getline(in, line) && !until();)
            if (!line.empty() && !line.starts_with("#") && line != "dump") Play(line);
    }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

    // The labels the player sees: those on the canvas of the topmost screen that covers the
    // whole view with its shade, and on the canvases over it.
    std::vector<Placed> Visible() {
        std::vector<Canvas*> canvases = world->Get<UI>().CanvasesInOrder();
        const Rect full{0, 0, static_cast<float>(world->screen().width),
                        static_cast<float>(world->screen().height)};
        // With no covering screen this stays at the lowest int and no canvas is left out.
        // Otherwise it ends as the highest sorting order that has a cover, so labels dimmed
        // beneath a panel are not reported as overlapping the panel's own.
        int floor = std::numeric_limits<int>::min();
        for (Canvas* c : canvases)
            for (auto& child : c->gameObject().children()) {
                const Image* shade =
                    child->activeInHierarchy() ? child->GetActiveComponent<Image>() : nullptr;
                const UIRect* r = child->GetComponent<UIRect>();
                // A cover must reach all four edges of the view and be at least 0.3 opaque. A
                // smaller panel or a fainter tint leaves the labels below it in the check.
                if (shade && r && shade->color.a >= 0.3f && r->rect().x <= full.x && r->rect().y <= full.y &&
                    r->rect().w >= full.w && r->rect().h >= full.h)
                    floor = std::max(floor, c->sortingOrder);
            }
        const ViewFit view =
            ViewFit::Fit(static_cast<float>(full.w), static_cast<float>(full.h), kSmallWidth, kSmallHeight);
        std::vector<Placed> out;
        for (Canvas* c : canvases) {
            // Equal order stays in, because the shade's own canvas also holds the labels of its
            // panel.
            if (c->sortingOrder < floor) continue;
            for (Label* label : c->gameObject().GetComponentsInChildren<Label>()) {
                const UIRect* r = label->gameObject().GetComponent<UIRect>();
                if (!r || !label->enabled() || label->color.a < 0.05f) continue;
                const std::string plain = Label::PlainText(label->text);
                // Empty text and text of blanks alone draw nothing, so they can neither overlap
                // nor leave the screen.
                if (plain.find_first_not_of(" \u00A0") == std::string::npos) continue;
                // The text's own extent is measured, not the label's box: boxes may cross as long
                // as the words in them do not, and words that outgrow their box are still caught.
                const Rect drawn =
                    LabelPainter::DrawnRect(text, *label, view.ToOutputRect(r->rect()), view.scale);
                out.push_back({label->gameObject().name() + " \"" + plain + "\"", drawn});
            }
        }
        return out;
    }

    void ExpectLaidOut(const std::string& screen) {
        SCOPED_TRACE(screen);
        // An ASSERT in a helper returns from the helper only, so the calling test still goes on to
        // its next screen.
        ASSERT_TRUE(text.ok()) << text.error();
        // Proves that the setting took effect; at normal text size the checks below would say
        // nothing about large text.
        EXPECT_FLOAT_EQ(world->Get<UI>().textScale(), 1.25f);
        const std::vector<Placed> labels = Visible();
        // With no labels the loops below would pass without checking anything.
        EXPECT_FALSE(labels.empty());
        for (size_t i = 0; i < labels.size(); ++i) {
            const Rect& a = labels[i].drawn;
            // Half a pixel of slack on each side allows for rounding: text ending at x = 300.4
            // passes, at 300.6 it fails.
            EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.w <= kSmallWidth + 0.5f &&
                        a.y + a.h <= kSmallHeight + 0.5f)
                << labels[i].name << " leaves the screen: " << a.x << "," << a.y << " " << a.w << "x" << a.h;
            for (size_t j = i + 1; j < labels.size(); ++j) {
                const Rect& b = labels[j].drawn;
                // The smaller right edge less the larger left edge. Spans of 10 to 60 and 50 to 90
                // give 60 - 50 = 10 shared pixels; spans that are apart give a negative number.
                // Labels collide only when both width and height exceed half a pixel, so
                // neighbours on one line pass.
                const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
                const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
                EXPECT_FALSE(w > 0.5f && h > 0.5f) << labels[i].name << " overlaps " << labels[j].name
                                                   << " by " << w << " x " << h << " pixels";
            }
        }
    }

    TextRenderer text{nullptr};
};

}  // namespace

TEST_F(LargeTextLayout, EveryScreenOfTheGameKeepsItsLabelsApartAndOnScreen) {
    StartShipped({{"SettingsLargeText", 1}, {"LEVEL", 2}, {"LEVELINDEX", 1}});
    Play("wait 2.5");
    ExpectLaidOut("the level in play");
    Play("tap SettingsButton\nwait 0.4");
    ExpectLaidOut("settings");
    Play("wait 5\ntap RateUsButton\nwait 0.4");
    ASSERT_TRUE(Shown(Velloren::UIManager::Instance->rateUsScreen));
    ExpectLaidOut("rate us");
    Play(
        "tap RateUsCloseButton\nwait 0.6\ntap SettingsCloseButton\nwait 0.6\ntap LevelSelectorButton\nwait "
        "0.4");
    ExpectLaidOut("level selector");
    Play("tap LevelSelectorCloseButton\nwait 0.6\ntap HintButton\nwait 0.5");
    ASSERT_TRUE(Shown(Velloren::VLHint::Instance->note));
    ExpectLaidOut("hint note");

    Stop();
    // Done after Stop, when the world is down. Otherwise values from the run before, such as LEVEL
    // 2, would still be there for the next start.
    std::filesystem::remove(root / "data" / "store.db");
    StartShipped({{"SettingsLargeText", 1}});
    PlayScript("Level1.win", [&] { return Shown(level().winCanvas); });
    // The script's last command can come before the screen does, so the wait goes on here, up to a
    // limit.
    ASSERT_TRUE(RunUntil([&] { return Shown(level().winCanvas); }, 600));
    Play("wait 1.5");
    ExpectLaidOut("win");

    Stop();
    std::filesystem::remove(root / "data" / "store.db");
    StartShipped({{"SettingsLargeText", 1}});
    PlayScript("Level1.drown", [&] { return Shown(level().loseCanvas); });
    ASSERT_TRUE(RunUntil([&] { return Shown(level().loseCanvas); }, 3000));
    Play("wait 0.5");
    ExpectLaidOut("lose");

    Stop();
    std::filesystem::remove(root / "data" / "store.db");
    // With this stored level the prompt is expected within two frames of the start, without a tap.
    StartShipped({{"SettingsLargeText", 1}, {"LEVEL", 10}});
    Play("frames 2");
    ASSERT_TRUE(Shown(Velloren::RateGame::Instance->rateAppCanvas));
    ExpectLaidOut("rating prompt");
}

TEST_F(LargeTextLayout, TheTutorialAndTheEditorKeepTheirLabelsApartAndOnScreen) {
    StartShipped({{"SettingsLargeText", 1}});
    Play("wait 2.5");
    ExpectLaidOut("tutorial");

    // The editor over a level of its own, in the test's asset folder: it may write there.
    Stop();
    // Set between Stop and Start, so that the next start opens the editor instead of the game.
    scene = "LevelEditor";
    // The same number is typed into LevelInput below to open this level.
    WriteLevel(3, R"({"Items":["0+3+0+1","5+3+0+1","1+4+1+0","0+2+2+2","3+4+2+0","3"]})");
    Start({}, {{"SettingsLargeText", 1}});
    Play("frames 2");
    ExpectLaidOut("editor panel");
    Play("type LevelInput 3\ntap OpenButton\nwait 2");
    ExpectLaidOut("editor toolbar");
    Play("tap CheckButton\nwait 3\ntap SolutionButton\nframes 2");
    GameObject* bar = world->FindObject("EditorSolutionBar");
    ASSERT_TRUE(bar && bar->activeInHierarchy());
    ExpectLaidOut("editor solution");
    // A check that gives up proves nothing: the export asks first.
    Play("tap SolutionCloseButton\nframes 2");
    // With a limit of one state the check cannot finish on this board, which is what brings up
    // ConfirmPanel. It has to be set before ExportButton is tapped.
    Velloren::EditorController::_instance->levelExport.checkMaxStates = 1;
    Play("tap ExportButton\nframes 2");
    GameObject* question = world->FindObject("ConfirmPanel");
    ASSERT_TRUE(question && question->activeInHierarchy());
    ExpectLaidOut("editor question");
}
