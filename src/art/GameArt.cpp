#include "art/GameArt.h"

#include "art/BlockArt.h"
#include "art/CharacterArt.h"
#include "art/CoinArt.h"
#include "art/EffectArt.h"
#include "art/PointerArt.h"
#include "art/SceneryArt.h"
#include "art/ShellArt.h"
#include "art/WaterArt.h"
#include "engine/World.h"
#include "engine/desktop/ShapeRegistry.h"

namespace Velloren {

void GameArt::Register(engine::World& world) {
    auto& shapes = world.Get<engine::ShapeRegistry>();
    BlockArt::Register(shapes);
    EffectArt::Register(shapes);
    WaterArt::Register(shapes);
    CharacterArt::Register(shapes);
    CoinArt::Register(shapes);
    SceneryArt::Register(shapes);
    ShellArt::Register(shapes);
    PointerArt::Register(shapes);
    // The calm night-blue the game stands on where a scene draws no background of its own.
    shapes.SetBackdrop(engine::MakeSprite("Backdrop", "background", {0.12f, 0.19f, 0.34f, 1}));
}

}  // namespace Velloren
