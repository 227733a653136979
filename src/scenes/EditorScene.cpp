/*
 * Assembles the level editor's scene: camera, background, settings, theme, board, controllers and
 * controls. The buttons are bound by name to operations of one EditorController, and the widgets
 * it works with are stored in its fields, so the helpers mostly create a control and hand it over.
 * Panel, toolbar, tools and solution bar share one canvas, while the confirmation dialog has its
 * own. The grid's lines belong to the board and its numbers to the canvas, so the grid view is
 * given the camera, the canvas and the board to relate the two.
 */
#include "scenes/EditorScene.h"

#include <string>

#include "editor/EditorBoard.h"
#include "editor/EditorController.h"
#include "editor/EditorGrid.h"
#include "editor/EditorParams.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextInput.h"
#include "engine/UIRect.h"
#include "engine/World.h"
#include "game/board/LevelFile.h"
#include "game/board/VLGameController.h"
#include "game/board/VLGrid.h"
#include "game/shell/VLSettings.h"
#include "game/themes/VLThemeManager.h"
#include "rules/BoardRules.h"
#include "scenes/GameLayout.h"
#include "scenes/SceneArt.h"
#include "scenes/Templates.h"
#include "scenes/UiBuilder.h"

namespace Velloren {

namespace {

using engine::Vec2;

constexpr engine::Color kPanel{0.06f, 0.09f, 0.18f, 0.92f};
constexpr engine::Color kHint{0.78f, 0.84f, 0.95f, 1};

// Puts the label and the button on one object, and returns the button so that the caller can bind
// its operation in the same statement.
engine::Button& TextButton(engine::World& w, engine::GameObject& parent, const char* name, Vec2 anchor,
                           Vec2 position, Vec2 size, const char* text) {
    auto& o = UiBuilder::Rect(w, parent, name, anchor, position, size);
    auto& label = o.AddComponent<engine::Label>();
    label.text = text;
    label.fontSize = 44;
    return o.AddComponent<engine::Button>();
}

// A caption and its input on one line at height y. Their centres are 320 apart and each is 300
// wide, which leaves a gap of 20; the caption is right-aligned to sit against that gap. The
// returned input is what the editor keeps; the caption is not stored.
engine::TextInput& Field(engine::World& w, engine::GameObject& parent, const char* name, const char* caption,
                         float y, std::string text, const char* placeholder) {
    auto& label = UiBuilder::Text(w, parent, (std::string(name) + "Caption").c_str(), {0.5f, 1}, {-170, y},
                                  {300, 90}, caption, 44);
    label.align = engine::Label::Align::Right;
    auto& o = UiBuilder::Rect(w, parent, name, {0.5f, 1}, {150, y}, {300, 90});
    auto& field = o.AddComponent<engine::TextInput>();
    field.text = std::move(text);
    field.placeholder = placeholder;
    return field;
}

// The opening panel, where a board is created or a level file opened. The whole panel is stored as
// editorUI, so it can be shown or hidden as one object.
void Panel(engine::World& w, engine::GameObject& canvas, EditorController& editor) {
    auto& panel = UiBuilder::Rect(w, canvas, "EditorPanel", {0.5f, 0.5f}, {0, 80}, {860, 1000});
    panel.AddComponent<engine::Image>().color = kPanel;
    editor.editorUI = panel;
    UiBuilder::Text(w, panel, "EditorTitle", {0.5f, 1}, {0, -90}, {800, 110}, "<b>LEVEL EDITOR</b>", 72);
    editor.inputRows = Field(w, panel, "RowsInput", "Rows", -240, "6", "rows");
    // Shown, never read: the board is always 8 columns wide.
    editor.inputCols = Field(w, panel, "ColsInput", "Columns", -350, "8", "columns");
    // No level by default: a designer names the file before anything can overwrite it.
    editor.inputLevel = Field(w, panel, "LevelInput", "Level file", -460, "", "e.g. 12");
    // Operations are bound by their names as text, so the compiler does not notice a mismatch:
    // renaming one in the controller means renaming it here as well.
    engine::Ref<engine::Component> target(&editor);
    TextButton(w, panel, "CreateButton", {0.5f, 1}, {-170, -610}, {300, 110}, "Create")
        .BindOperation(target, "CreateLevel");
    TextButton(w, panel, "OpenButton", {0.5f, 1}, {170, -610}, {300, 110}, "Open")
        .BindOperation(target, "EditLevel");
    UiBuilder::Text(w, panel, "EditorPanelHint", {0.5f, 1}, {0, -800}, {780, 260},
                    "Create lays out a blank board of the rows given, one colour a row.\n"
                    "Open loads level file N of the game to edit it.",
                    34, kHint);
}

// The controls shown above the board while a level is edited. The top row's buttons stand 270
// apart and are 240 wide, at -405, -135, 135 and 405, so the gaps are 30 and the row is centred. A
// fifth button would need new positions for all of them, as the bar is 1080 wide.
void Toolbar(engine::World& w, engine::GameObject& canvas, EditorController& editor) {
    // Above the board: row 0 starts 300 reference units below the top of the screen.
    auto& bar = UiBuilder::Rect(w, canvas, "EditorToolbar", {0.5f, 1}, {0, -150}, {1080, 300});
    editor.toolbar = bar;
    engine::Ref<engine::Component> target(&editor);
    // Four slots of 250.
    TextButton(w, bar, "ExportButton", {0.5f, 1}, {-405, -65}, {240, 100}, "Export")
        .BindOperation(target, "ExportLevel");
    TextButton(w, bar, "PlayButton", {0.5f, 1}, {-135, -65}, {240, 100}, "Play")
        .BindOperation(target, "PlayLevel");
    TextButton(w, bar, "NewButton", {0.5f, 1}, {135, -65}, {240, 100}, "New")
        .BindOperation(target, "NewLevel");
    TextButton(w, bar, "CheckButton", {0.5f, 1}, {405, -65}, {240, 100}, "Check")
        .BindOperation(target, "CheckLevel");
    // Starts empty and is kept by the controller, since the level's name is not known while the
    // scene is built.
    editor.levelText =
        UiBuilder::Text(w, bar, "EditorLevelLabel", {0.5f, 1}, {-100, -150}, {400, 60}, "", 36);
    TextButton(w, bar, "SolutionButton", {0.5f, 1}, {220, -150}, {200, 64}, "Solution")
        .BindOperation(target, "ShowSolution");
    // Either side of the level's name.
    TextButton(w, bar, "UndoButton", {0.5f, 1}, {-420, -150}, {200, 64}, "Undo")
        .BindOperation(target, "Undo");
    TextButton(w, bar, "RedoButton", {0.5f, 1}, {420, -150}, {200, 64}, "Redo").BindOperation(target, "Redo");
    UiBuilder::Text(w, bar, "EditorKeys", {0.5f, 1}, {0, -250}, {1060, 130},
                    // Short lines, so that none wraps at the larger text in the smallest window.
                    "Drag a row: merge.  Click: pick.  W A S D: move.\n"
                    "Space: place.  R: reset its row.  Ctrl+Z / Y: undo / redo.\n"
                    "Tab: the buttons and fields.",
                    26, kHint);
}

// One button of a bar: its object name, its place measured from the bar's centre, its size, its
// text and the name of the operation it runs. The pointers are read while the bar is being built,
// and the callers pass string literals.
struct BarButton {
    const char* name;
    Vec2 position;
    Vec2 size;
    const char* text;
    const char* operation;
};

// The bar over the status line (the tools, or the solution view's steps in their place) with
// its text buttons, each bound to an operation of the editor.
engine::GameObject& BarOverStatus(engine::World& w, engine::GameObject& canvas, const char* name,
                                  EditorController& editor, std::initializer_list<BarButton> buttons) {
    // Both bars are made with this same place and size, so they would cover each other if shown
    // together.
    auto& bar = UiBuilder::Rect(w, canvas, name, {0.5f, 0}, {0, 215}, {1080, 190});
    for (const BarButton& b : buttons)
        TextButton(w, bar, b.name, {0.5f, 0.5f}, b.position, b.size, b.text)
            .BindOperation(engine::Ref<engine::Component>(&editor), b.operation);
    return bar;
}

// The tools that work on the picked group, and the palette.
void Tools(engine::World& w, engine::GameObject& canvas, EditorController& editor) {
    // Below the tools and the palette: export under another level file index, or under the
    // next free one.
    auto& bar = BarOverStatus(w, canvas, "EditorTools", editor,
                              {{"EraseButton", {-440, 45}, {170, 80}, "Erase", "EraseGroup"},
                               {"SplitButton", {-260, 45}, {170, 80}, "Split", "SplitGroup"},
                               {"SaveAsButton", {-20, -50}, {200, 80}, "Save", "SaveAs"},
                               {"DuplicateButton", {300, -50}, {300, 80}, "Duplicate", "Duplicate"}});
    // Holds the whole row of tools and the palette, so hiding this one object clears the place for
    // the solution bar.
    editor.tools = bar;
    engine::Ref<engine::Component> target(&editor);
    // One swatch per palette colour, 85 apart and 75 wide, so 10 remains between neighbours:
    // colour 0 stands at -120, colour 1 at -35 and colour 2 at 50. A larger kColors lengthens the
    // row to the right, so check it against the bar's half width of 540.
    for (int c = 0; c < EditorBoard::kColors; ++c) {
        const std::string name = "Color" + std::to_string(c) + "Button";
        auto& swatch = UiBuilder::Rect(w, bar, name.c_str(), {0.5f, 0.5f},
                                       {-120 + 85 * static_cast<float>(c), 45}, {75, 75});
        // Stored under the colour's index, which needs a slot in swatches for every colour. The
        // picture gets no colour here; the editor holds it to fill in.
        editor.swatches[static_cast<size_t>(c)] = swatch.AddComponent<engine::Image>();
        // The operation's name is put together from the index, so colour 3 runs "Paint3". Each
        // colour added to the palette needs an operation of that name in the controller.
        swatch.AddComponent<engine::Button>().BindOperation(target, "Paint" + std::to_string(c));
    }
    auto& caption =
        UiBuilder::Text(w, bar, "SaveAsCaption", {0.5f, 0.5f}, {-440, -50}, {170, 80}, "Save as", 34);
    caption.align = engine::Label::Align::Right;
    // The level number to save under has a field of its own, apart from the one in the opening
    // panel, so typing here leaves that one alone.
    auto& field = UiBuilder::Rect(w, bar, "SaveAsInput", {0.5f, 0.5f}, {-240, -50}, {200, 80});
    editor.inputSaveAs = field.AddComponent<engine::TextInput>();
    editor.inputSaveAs->placeholder = "level";
}

// In the tools' place while the solver's win is shown: a step back, a step on, and close.
void SolutionBar(engine::World& w, engine::GameObject& canvas, EditorController& editor) {
    // The three buttons are 340 apart and 300 wide, which leaves gaps of 40.
    editor.solutionBar =
        BarOverStatus(w, canvas, "EditorSolutionBar", editor,
                      {{"SolutionBackButton", {-340, 0}, {300, 100}, "Back", "SolutionBack"},
                       {"SolutionNextButton", {0, 0}, {300, 100}, "Next", "SolutionNext"},
                       {"SolutionCloseButton", {340, 0}, {300, 100}, "Close", "CloseSolution"}});
}

// The grid's lines and marks under the board, and its numbers on the canvas.
void Grid(engine::World& w, engine::GameObject& board, engine::GameObject& canvas, EditorGrid& grid) {
    // Makes one line as a child of the board, so it is placed in board cells and follows the
    // board's flip. It gets a colour and a drawing order but neither size nor position here; those
    // are left to the grid view that receives the reference.
    auto line = [&](const std::string& name, engine::Color color) {
        auto& o = w.CreateObject({.name = name, .parent = &board});
        auto& drawer = o.AddComponent<engine::SpriteRenderer>();
        drawer.sprite = SceneArt::Solid(name.c_str(), color);
        // Over the blocks, thin enough to leave them readable.
        drawer.sortingOrder = 50;
        return engine::Ref<engine::SpriteRenderer>(&drawer);
    };
    constexpr engine::Color kGridLine{1, 1, 1, 0.35f};
    // Lines mark the edges of cells, so there is one more than there are cells: 8 columns need 9
    // lines, hence <= here and for the columns. They are made once for the tallest board allowed,
    // and a shorter board needs only some of them.
    for (int r = 0; r <= LevelFile::kMaxRows; ++r)
        grid.rowLines.push_back(line("GridRowLine" + std::to_string(r), kGridLine));
    for (int c = 0; c <= BoardRules::kColumns; ++c)
        grid.columnLines.push_back(line("GridColumnLine" + std::to_string(c), kGridLine));
    grid.charactersMark = line("CharactersMark", {1, 0.6f, 0.2f, 0.9f});
    grid.waterMark = line("WaterStartMark", {0.2f, 0.5f, 1, 0.9f});
    // Makes one number on the canvas at a provisional position of 0, 0. The rectangle is returned
    // instead of the label, because the text is final from here on and only its place still has to
    // be set.
    auto number = [&](const std::string& name, int n) {
        auto& label =
            UiBuilder::Text(w, canvas, name.c_str(), {0, 0}, {0, 0}, {60, 40}, std::to_string(n), 26, kHint);
        return engine::Ref<engine::UIRect>(label.gameObject().GetComponent<engine::UIRect>());
    };
    // Numbers name cells, not edges, so here the count is exact: 8 columns are numbered 0 to 7, as
    // the rules count them.
    for (int r = 0; r < LevelFile::kMaxRows; ++r)
        grid.rowNumbers.push_back(number("GridRow" + std::to_string(r), r));
    for (int c = 0; c < BoardRules::kColumns; ++c)
        grid.columnNumbers.push_back(number("GridColumn" + std::to_string(c), c));
}

// The dialog that asks before something is lost or overwritten. It holds one question text, four
// answers that go ahead and one that goes back to editing; the question and the fitting answer are
// chosen when it is opened.
void Confirm(engine::World& w, EditorController& editor) {
    auto& canvas = UiBuilder::Canvas(w, "ConfirmCanvas", 60);
    auto& shade = UiBuilder::Fill(w, canvas, "ConfirmShade");
    // It takes the presses, so the board waits for the answer.
    auto& image = shade.AddComponent<engine::Image>();
    image.color = {0.02f, 0.03f, 0.08f, 0.6f};
    image.raycastTarget = true;
    auto& box = UiBuilder::Rect(w, canvas, "ConfirmPanel", {0.5f, 0.5f}, {0, 0}, {900, 520});
    box.AddComponent<engine::Image>().color = kPanel;
    // The controller words the question it asks.
    editor.dialog.question = UiBuilder::Text(w, box, "ConfirmText", {0.5f, 1}, {0, -150}, {820, 220}, "", 46);
    engine::Ref<engine::Component> target(&editor);
    // One of these shows: the answer that goes ahead with what was asked about.
    using About = EditorDialog::About;
    // Ties each reason for asking to its button. A new reason needs a row here, an operation in
    // the controller and a slot in goAheadButtons.
    const struct {
        About about;
        const char* name;
        const char* text;
        const char* operation;
    } answers[] = {{About::Discard, "DiscardButton", "Discard", "DiscardBoard"},
                   {About::Export, "ExportAnywayButton", "Export anyway", "ExportAnyway"},
                   {About::Overwrite, "OverwriteButton", "Overwrite", "OverwriteFile"},
                   {About::ExportFirst, "ExportAndPlayButton", "Export, play", "ExportAndPlay"}};
    for (const auto& a : answers) {
        // All four answers take the same place, to the left of "Keep editing". The centres of the
        // two places are 400 apart and the buttons 340 wide, so 60 remains between them.
        auto& button = TextButton(w, box, a.name, {0.5f, 0}, {-200, 110}, {340, 110}, a.text);
        button.BindOperation(target, a.operation);
        // The slot comes from the reason's own value, not from its position in the table, so the
        // rows above may be put in another order.
        editor.dialog.goAheadButtons[static_cast<size_t>(a.about)] = button.gameObject();
    }
    // Fits every question alike, so it is not stored with the answers that take turns.
    TextButton(w, box, "KeepButton", {0.5f, 0}, {200, 110}, {340, 110}, "Keep editing")
        .BindOperation(target, "KeepBoard");
    // The whole canvas is stored, not just the box, so that the shade comes and goes with the
    // question. Were the shade left behind, it would go on taking the presses meant for the board.
    editor.dialog.panel = canvas;
}

}  // namespace

void EditorScene::Build(engine::World& w) {
    auto& camera = w.CreateObject({.name = "Main Camera", .position = {0, 0, -10}});
    camera.AddComponent<engine::Camera>().orthographicSize = GameLayout::kCameraHalfHeight;
    auto& background = w.CreateObject({.name = "Background"});
    auto& sky = background.AddComponent<engine::SpriteRenderer>();
    sky.sprite = SceneArt::Solid("EditorBackground", {0.12f, 0.13f, 0.17f, 1});
    // Wide enough for the view of the tallest board, which the camera frames from farther out.
    sky.size = {GameLayout::kCameraHalfHeight * 8, GameLayout::kCameraHalfHeight * 8};
    // Far below the grid lines' 50, so that the background stays behind the board.
    sky.sortingOrder = -100;

    // The player's settings hold in the editor too: larger text, the high-contrast blocks.
    w.CreateObject({.name = "Settings"}).AddComponent<VLSettings>();
    auto& themeObject = w.CreateObject({.name = "ThemeManager"});
    auto& theme = themeObject.AddComponent<VLThemeManager>();
    theme.showsCharacters = false;
    // The values fill Theme by position: block skin, normal colours, contrast colours. The last
    // two have the same type, so swapping them would compile and turn the two looks round.
    theme.themes.push_back({SceneArt::Solid("BlockSkin", {1, 1, 1, 1}), SceneArt::BlockColors(),
                            SceneArt::ContrastBlockColors()});

    // The flip in y makes rows count downwards: a child at local y = 3 stands 3 units below
    // kBoardTop. Whatever is parented to the board, the grid lines included, is placed in these
    // flipped coordinates.
    auto& board = w.CreateObject({.name = "Board",
                                  .position = {GameLayout::kBoardLeft, GameLayout::kBoardTop, 0},
                                  .scale = {1, -1, 1}});
    auto& grid = board.AddComponent<VLGrid>();
    // The grid and the game controller each carry a flag of this name, and both are cleared for
    // the editor.
    grid.played = false;
    grid.blockTemplate = Templates::Block();
    grid.blockGroupTemplate = Templates::BlockGroup();

    w.CreateObject({.name = "GameController"}).AddComponent<VLGameController>().played = false;

    // Made before the controller, which reads a level handed over from the game at creation.
    w.CreateObject({.name = "EditorParams"}).AddComponent<EditorParams>();

    auto& editor = w.CreateObject({.name = "EditorController"}).AddComponent<EditorController>();
    // The controller is given its scene objects one by one from here on. The helpers below fill in
    // the rest, so a control left out of them leaves its field in the controller unset.
    editor.gridManager = grid;
    auto& canvas = UiBuilder::Canvas(w, "EditorCanvas", 10);
    editor.camera = camera.GetComponent<engine::Camera>();
    // Set before the grid view is made, which copies the camera and the canvas from the
    // controller.
    editor.canvas = canvas.GetComponent<engine::Canvas>();
    // Half a cell over row 0 for the column numbers.
    editor.boardTop = GameLayout::kBoardTop + 1;
    // The world position of column 0 and row 0, the same point the board object stands at; moving
    // the board means changing both.
    editor.boardOrigin = {GameLayout::kBoardLeft, GameLayout::kBoardTop};
    Panel(w, canvas, editor);
    Toolbar(w, canvas, editor);
    Tools(w, canvas, editor);
    SolutionBar(w, canvas, editor);
    auto& gridView = w.CreateObject({.name = "EditorGrid"}).AddComponent<EditorGrid>();
    gridView.camera = editor.camera;
    gridView.canvas = editor.canvas;
    gridView.board = board;
    // Fills the lists of the view just made. The lines go under the board and the numbers on the
    // canvas, which is why it takes both parents.
    Grid(w, board, canvas, gridView);
    editor.statusText =
        UiBuilder::Text(w, canvas, "EditorStatus", {0.5f, 0}, {0, 60}, {1040, 90}, "", 34, kHint);
    Confirm(w, editor);
}

}  // namespace Velloren
