#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class SpriteRenderer;
class UIRect;
}  // namespace engine

namespace Velloren {

// The grid over the editor's board: a line between every two rows and columns, the row and
// column numbers beside it, and marks where the game puts the characters and the water's
// surface at the start for this many rows. Laid out every frame from the board's rows and
// the camera, and hidden while no board is shown.
class EditorGrid : public engine::Component {
public:
    // Children of the board, in its cells' coordinates: lines between rows (one more than the
    // tallest board has rows) and between columns (one more than the columns), and the marks.
    std::vector<engine::Ref<engine::SpriteRenderer>> rowLines;
    std::vector<engine::Ref<engine::SpriteRenderer>> columnLines;
    engine::Ref<engine::SpriteRenderer> charactersMark;
    engine::Ref<engine::SpriteRenderer> waterMark;
    // On the canvas: a number for each row and column.
    std::vector<engine::Ref<engine::UIRect>> rowNumbers;
    std::vector<engine::Ref<engine::UIRect>> columnNumbers;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::GameObject> board;

    void OnFrame() override;

private:
    // Puts a number on the canvas over the board cell (column, row), fractional cells allowed.
    void PlaceNumber(engine::UIRect& number, float column, float row) const;
};

}  // namespace Velloren
