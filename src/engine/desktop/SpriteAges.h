#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/Service.h"

namespace engine {

class SpriteRenderer;

// Remembers when each sprite whose picture plays out over its age first showed,
// frame by frame, so a renderer that draws only now and then (a screenshot) still shows it
// at its true age.
class SpriteAges final : public Service {
public:
    explicit SpriteAges(World& world) : Service(world) {}

    // Game seconds since the sprite first showed; 0 for one that shows for the first time.
    float AgeOf(SpriteRenderer& sprite);

    void OnLateFrame() override;

private:
    struct Seen {
        Ref<SpriteRenderer> sprite;
        double since;
    };
    std::vector<Seen> seen_;
};

}  // namespace engine
