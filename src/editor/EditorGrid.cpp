/*
 * Redraws the board's guides from the editor's current row count every frame, so an added or
 * dropped row shows without any notification. Lines and marks are placed in the board's local cell
 * coordinates, where y is the row number. Numbers live on the canvas instead, so each one is
 * projected through the camera and follows its view. With no editor or no rows, everything is
 * hidden.
 */
#include "editor/EditorGrid.h"

#include "editor/EditorController.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/UIRect.h"
#include "rules/BoardRules.h"
#include "rules/HazardLayout.h"

namespace Velloren {

namespace {

constexpr float kLine = 0.04f;

void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject().SetActive(shown);
}

void Line(engine::SpriteRenderer& line, float x, float y, float width, float height) {
    line.gameObject().SetLocalPosition({x, y, 0});
    line.size = {width, height};
}

}  // namespace

void EditorGrid::OnFrame() {
    EditorController* editor = EditorController::_instance.get();
    const int rows = editor ? editor->rowsCount : 0;
    const float columns = static_cast<float>(BoardRules::kColumns);
    // Cell centres sit on whole numbers, so the middle of the columns is half the last index: 8
    // columns would give 3.5.
    const float across = (columns - 1) / 2;
    for (size_t r = 0; r < rowLines.size(); ++r) {
        engine::SpriteRenderer* line = rowLines[r].get();
        Show(line, static_cast<int>(r) <= rows && rows > 0);
        if (line) Line(*line, across, static_cast<float>(r) - 0.5f, columns, kLine);
    }
    for (size_t c = 0; c < columnLines.size(); ++c) {
        engine::SpriteRenderer* line = columnLines[c].get();
        Show(line, rows > 0);
        // Centred on the rows: 3 rows give centre 1 and height 3, reaching from -0.5 to 2.5.
        if (line)
            Line(*line, static_cast<float>(c) - 0.5f, (static_cast<float>(rows) - 1) / 2, kLine,
                 static_cast<float>(rows));
    }
    // Where the game scene puts them for a board of this many rows.
    Show(charactersMark.get(), rows > 0);
    if (charactersMark) Line(*charactersMark, across, HazardLayout::CharacterCentre(rows), columns, 0.08f);
    Show(waterMark.get(), rows > 0);
    if (waterMark) Line(*waterMark, across, HazardLayout::WaterStart(rows), columns + 1, 0.08f);
    for (size_t r = 0; r < rowNumbers.size(); ++r) {
        engine::UIRect* number = rowNumbers[r].get();
        Show(number, static_cast<int>(r) < rows);
        // Column -0.8 lies just outside the board's left edge at -0.5.
        if (number && static_cast<int>(r) < rows) PlaceNumber(*number, -0.8f, static_cast<float>(r));
    }
    for (size_t c = 0; c < columnNumbers.size(); ++c) {
        engine::UIRect* number = columnNumbers[c].get();
        Show(number, rows > 0);
        if (number && rows > 0) PlaceNumber(*number, static_cast<float>(c), -0.75f);
    }
}

void EditorGrid::PlaceNumber(engine::UIRect& number, float column, float row) const {
    const engine::Camera* view = camera.get();
    const engine::Canvas* screen = canvas.get();
    const engine::GameObject* cells = board.get();
    if (!view || !screen || !cells) return;
    // The board is mirrored in y: row r stands r cells below row 0.
    engine::Vec3 origin = cells->position();
    engine::Vec3 at = view->WorldToScreenPoint({origin.x + column, origin.y - row, 0});
    const float scale = screen->scaleFactor();
    // Screen pixels become canvas units: at scale 2, pixel 640 is placed at 320.
    number.anchoredPosition = {at.x / scale, at.y / scale};
    // A rect is laid out when it is made or marked: without this it stays where it was made.
    number.MarkDirty();
}

}  // namespace Velloren
