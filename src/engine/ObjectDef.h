#pragma once

#include <string>

#include "engine/Math.h"

namespace engine {

class GameObject;

// Everything a new scene object starts with; meant for designated initializers:
// world.CreateObject({.name = "Board", .parent = &root, .scale = {1, -1, 1}}).
struct ObjectDef {
    std::string name = "Object";
    GameObject* parent = nullptr;
    Vec3 position{};     // local
    float rotation = 0;  // local, degrees about z
    Vec3 scale{1, 1, 1};
    bool active = true;
};

}  // namespace engine
