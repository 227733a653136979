#pragma once

namespace engine {
class ShapeRegistry;
}

namespace Velloren {

// The shell's icons, drawn in the sprite's colour with a soft shadow below: "gear"
// (settings), "levels" (the level selector), "speaker" (sound), "vibrate" (vibrations),
// "cross" (close), "tick" (a won level) and "bulb" (a hint).
class ShellArt {
public:
    static void Register(engine::ShapeRegistry& shapes);
};

}  // namespace Velloren
