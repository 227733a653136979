#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/Math.h"

namespace engine {

// A named procedural picture: `shape` names the kind of picture (the game registers a
// description of each with the desktop renderer), `symbol` picks a variant of it (-1: none).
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
