#pragma once

#include <vector>

#include "engine/Ref.h"

namespace Velloren {

class EditorGroup;
class VLBlockGroup;
class VLGrid;
struct LevelFile;

// How the level editor lays out the groups of its board: each group the board's own, with
// the editor's side on it and on each of its blocks, drawn in the colour it is exported
// with. Blank rows are cells of one block, a colour a row.
class EditorBoard {
public:
    // The colours a theme holds.
    static constexpr int kColors = 8;

    // A group of `width` blocks at `column` of row `row`, which must exist, in colour index
    // `color`; nullptr, with the board's error line, when none could be made.
    static EditorGroup* Lay(VLGrid& grid, int color, int width, int row, int column);
    // A blank board of `rows` rows of `columns` cells.
    static void LayBlank(VLGrid& grid, int rows, int columns);
    // The colour index of the cells of blank row `row`.
    static int BlankColor(int row);
    // The groups of a level file, each in its file colour.
    static void LayFile(VLGrid& grid, const LevelFile& file);
    // Every group destroyed and every row dropped.
    static void Clear(VLGrid& grid);
    // Row `index` laid out anew as blank cells; its groups are destroyed.
    static void ResetRow(VLGrid& grid, int index);
    // The group taken off the board.
    static void Erase(VLGrid& grid, VLBlockGroup& group);
    // The group replaced by one-block cells of its colour where its blocks stand.
    static void Split(VLGrid& grid, VLBlockGroup& group);
    // The group drawn and exported in colour index `color` from now on.
    static void Paint(VLBlockGroup& group, int color);
    // Drops the rows at the bottom that hold no group (the first row stays); how many.
    static int DropEmptyRows(VLGrid& grid);
    // The group list of row `index` (appending one empty row when `index` is the row count);
    // nullptr, with an error line, for a row off the board.
    static std::vector<engine::Ref<VLBlockGroup>>* RowGroups(VLGrid& grid, int index);

private:
    // A row of one-block cells in the row's blank colour.
    static void LayCells(VLGrid& grid, int row, int columns);
};

}  // namespace Velloren
