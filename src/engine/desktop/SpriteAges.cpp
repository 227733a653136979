/*
 * Keeps a list of sprites with the game time each was first seen: AgeOf looks a sprite up or adds
 * it at age 0, and OnLateFrame prunes the list, then enters sprites whose art ages.
 */
#include "engine/desktop/SpriteAges.h"

#include <algorithm>

#include "engine/ShapeRegistry.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace engine {

float SpriteAges::AgeOf(SpriteRenderer& sprite) {
    const double now = world().time().time;
    for (const Seen& s : seen_)
        if (s.sprite.get() == &sprite) return static_cast<float>(now - s.since);
    seen_.push_back({Ref<SpriteRenderer>(sprite), now});
    return 0;
}

void SpriteAges::OnLateFrame() {
    // A sprite that is hidden, disabled or gone starts over when it shows again.
    std::erase_if(seen_, [](const Seen& s) {
        SpriteRenderer* r = s.sprite.get();
        return !r || !r->isActiveAndEnabled();
    });
    const ShapeRegistry* shapes = world().Find<ShapeRegistry>();
    if (!shapes) return;
    for (SpriteRenderer* r : world().FindComponents<SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite) continue;
        const ShapeArt* art = shapes->Find(r->sprite->shape);
        // Called for its side effect: the sprite's clock starts this frame, even if nothing asks
        // for its age until later.
        if (art && art->ages()) AgeOf(*r);
    }
}

}  // namespace engine
