#include "engine/ShownEvents.h"

#include "engine/Time.h"

namespace engine {

void ShownEvents::OnFrame() {
    // Frames only come while the object is active: a gap means it was hidden in between.
    const int64_t frame = time().frameCount;
    const bool shown = frame != lastFrame_ + 1;
    lastFrame_ = frame;
    if (!shown) return;
    auto listeners = onShown;
    for (auto& listener : listeners)
        if (listener) listener();
}

}  // namespace engine
