/*
 * Computes the uniform scale and offsets that place the virtual screen in an output, and maps
 * points back through them. FitShown first cuts the output down to the part the window shows, then
 * leaves the rest to Fit.
 */
#include "engine/desktop/ViewFit.h"

#include <algorithm>
#include <cmath>

namespace engine {

ViewFit ViewFit::Fit(float virtualWidth, float virtualHeight, int outputWidth, int outputHeight) {
    ViewFit f;
    f.virtualWidth = virtualWidth;
    f.virtualHeight = virtualHeight;
    f.outputWidth = outputWidth;
    f.outputHeight = outputHeight;
    // Written as a negated test so NaN is caught too. Offsets stay 0, and ToVirtual checks for the
    // zero scale before dividing.
    if (!(virtualWidth > 0) || !(virtualHeight > 0) || outputWidth <= 0 || outputHeight <= 0) {
        f.scale = 0;
        return f;
    }
    f.scale = std::min(static_cast<float>(outputWidth) / virtualWidth,
                       static_cast<float>(outputHeight) / virtualHeight);
    // Whole-pixel offsets keep the letterbox edges and text crisp.
    f.offsetX = std::floor((static_cast<float>(outputWidth) - virtualWidth * f.scale) * 0.5f);
    // 1920x1080 in 1280x800 scales by 2/3 to 720 high, leaving bars of 40.
    f.offsetY = std::floor((static_cast<float>(outputHeight) - virtualHeight * f.scale) * 0.5f);
    return f;
}

ViewFit ViewFit::FitShown(float virtualWidth, float virtualHeight, int outputWidth, int outputHeight,
                          int reportedWidth, int reportedHeight, int shownWidth, int shownHeight) {
    if (shownWidth > 0 && shownHeight > 0 && reportedWidth > 0 && reportedHeight > 0 &&
        (shownWidth < reportedWidth || shownHeight < reportedHeight)) {
        // Output pixels per window point, as SDL sees them (2 on a doubled display).
        const double perX = static_cast<double>(outputWidth) / reportedWidth;
        const double perY = static_cast<double>(outputHeight) / reportedHeight;
        // With 2000 output pixels for 1000 reported points, 800 shown points give 1600. The min
        // keeps a larger shown side from growing the output.
        outputWidth = static_cast<int>(std::lround(perX * std::min(shownWidth, reportedWidth)));
        outputHeight = static_cast<int>(std::lround(perY * std::min(shownHeight, reportedHeight)));
    }
    return Fit(virtualWidth, virtualHeight, outputWidth, outputHeight);
}

// Undoes ToOutput, flipping y back to point up.
Vec2 ViewFit::ToVirtual(Vec2 outputPoint) const {
    if (!(scale > 0)) return {};
    return {(outputPoint.x - offsetX) / scale, virtualHeight - (outputPoint.y - offsetY) / scale};
}

}  // namespace engine
