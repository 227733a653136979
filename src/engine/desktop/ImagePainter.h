#pragma once

namespace engine {

class Image;
struct WidgetCall;

// The look of an image: its sprite's picture over the object's rect, turned with the object,
// or a plain fill of its colour without one; filled in part from the left (cut, not squeezed)
// or as a pie swept clockwise from the top. An image without a sprite on a button is that
// button's face, in the image's colour.
class ImagePainter {
public:
    static void Paint(const WidgetCall& call, const Image& image);
};

}  // namespace engine
