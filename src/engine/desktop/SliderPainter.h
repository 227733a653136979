#pragma once

namespace engine {

class Slider;
struct WidgetCall;

// The look of a slider over the object's rect: a track filled in the accent colour up to a
// knob, or, for a switch, a pill whose knob slides right as its track turns green.
class SliderPainter {
public:
    static void Paint(const WidgetCall& call, const Slider& slider);
};

}  // namespace engine
