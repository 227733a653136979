#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/Math.h"

namespace engine {

// A named procedural picture: `shape` is a key the renderer knows how to draw ("tile",
// "outline", "flash", "rect", "circle", "face", ...), `symbol` picks a glyph or face variant
// of it (-1: none).
struct SpriteAsset {
    std::string name;
    std::string shape;
    Color color;
    int symbol = -1;
};

// Sprites are shared and never change once made, so copies of a template can hold the same one.
using Sprite = std::shared_ptr<const SpriteAsset>;

inline Sprite MakeSprite(std::string name, std::string shape, Color color = {}, int symbol = -1) {
    return std::make_shared<const SpriteAsset>(SpriteAsset{std::move(name), std::move(shape), color, symbol});
}

}  // namespace engine
