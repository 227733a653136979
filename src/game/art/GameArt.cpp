#include "game/art/GameArt.h"

#include "engine/ShapeRegistry.h"
#include "engine/World.h"
#include "game/art/BlockArt.h"
#include "game/art/CharacterArt.h"
#include "game/art/CoinArt.h"
#include "game/art/EffectArt.h"
#include "game/art/HintArt.h"
#include "game/art/PointerArt.h"
#include "game/art/SceneryArt.h"
#include "game/art/ShellArt.h"
#include "game/art/WaterArt.h"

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
    HintArt::Register(shapes);
    // The calm night-blue the game stands on where a scene draws no background of its own.
    shapes.SetBackdrop(engine::MakeSprite("Backdrop", "background", {0.12f, 0.19f, 0.34f, 1}));
}

}  // namespace Velloren
