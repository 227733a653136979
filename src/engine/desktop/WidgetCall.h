#pragma once

#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/ShapeArt.h"

namespace engine {

class DrawList;
class GameObject;
class PictureCache;
class ShapeRegistry;
class TextInput;
class TextRenderer;

// One painting of a widget's look, what the renderer's walk of the interface hands the
// painter of the widget's kind (ImagePainter, ButtonPainter, SliderPainter, TextInputPainter,
// LabelPainter) with the widget itself: where the object stands, and what the frame draws
// with. A painter sees nothing of the world beyond it.
struct WidgetCall {
    // Where a virtual-screen rect lands in output pixels (top-left origin), as text is placed.
    Rect OutputRect(const Rect& r) const;
    // Lifts the clip a painter set to cut its picture back to the whole virtual screen, where
    // the interface is drawn.
    void Unclip() const;

    DrawList& list;
    TextRenderer& text;
    // Kept pictures, for looks that hold still.
    PictureCache& pictures;
    // Draws a sprite the way the renderer draws the scene's: kept or painted afresh, pulsing.
    ShapeArt::Parts& parts;
    // The world's shapes; nullptr: every sprite is a plain rect.
    const ShapeRegistry* shapes;
    // The field typing goes to; nullptr for none.
    const TextInput* focused;
    // Game seconds, and real seconds, which run on while the game is paused.
    double now;
    double realNow;
    const GameObject& object;
    // The object's rect in the virtual screen.
    const Rect& rect;
    // A turned object's rect before the turn, about the same centre, and the turn in degrees
    // counter-clockwise; for any other, `rect` and 0.
    const Rect& turned;
    float degrees;
};

}  // namespace engine
